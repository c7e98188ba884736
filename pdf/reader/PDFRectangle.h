#pragma once
// A page box (/MediaBox, /CropBox, ...) seen as a normalised rectangle.

class TPDFArray;
class TPDFNumeric;

enum TPDFDimension
{
    pdLeft,
    pdTop,
    pdWidth,
    pdHeight,
    pdRight,
    pdBottom
};

// Refers to the box array and its four numbers without owning them: the rectangle must not
// outlive the structure that holds the array. A box written with its corners swapped
// ([612 792 0 0]) reads like the normal one; the array itself is left as the file has it.
class TPDFRectangle
{
public:
    // A valid box is an array of exactly four numbers; anything else (nullptr included) gives
    // a rectangle whose every value is 0.
    explicit TPDFRectangle(TPDFArray* AArray);

    bool IsRectangle() const { return FArray != nullptr; }
    TPDFArray* Array() const { return FArray; }

    double GetLeft() const;
    double GetBottom() const;
    double GetRight() const;
    double GetTop() const;
    double GetWidth() const;
    double GetHeight() const;
    // 0 for a value outside the enumeration.
    double GetDimension(TPDFDimension Dimension) const;

    // Store into the box's own numbers, so the array changes too; nothing for an invalid box.
    void SetLeft(double Value);
    void SetBottom(double Value);
    void SetRight(double Value);
    void SetTop(double Value);

    // Puts the array's values in order (lower-left before upper-right) after a setter has
    // broken it.
    void Fix();

private:
    TPDFArray* FArray = nullptr;
    TPDFNumeric* FLLX = nullptr;
    TPDFNumeric* FLLY = nullptr;
    TPDFNumeric* FURX = nullptr;
    TPDFNumeric* FURY = nullptr;
};
