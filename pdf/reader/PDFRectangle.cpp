/*
 * Wraps a four-number PDF array as a rectangle whose getters give left ≤ right and bottom ≤ top.
 * The constructor keeps pointers to the array's own number objects and reorders the pointers, not
 * the values, so reading normalises without changing the array. The setters write through those
 * pointers, and Fix restores the order by swapping the numbers' values. An invalid array leaves
 * every pointer null; the helpers turn that into reads of 0 and ignored writes, and Fix returns on
 * its FArray check.
 */
#include "pdf/reader/PDFRectangle.h"

#include "pdf/reader/PDFObjects.h"

#include <utility>

TPDFRectangle::TPDFRectangle(TPDFArray* AArray)
{
    if (!AArray || AArray->GetCount() != 4 || !AArray->AllItemsNumeric()) {
        return;
    }
    FArray = AArray;
    FLLX = PDFCast<TPDFNumeric>(AArray->GetItem(0));
    FLLY = PDFCast<TPDFNumeric>(AArray->GetItem(1));
    FURX = PDFCast<TPDFNumeric>(AArray->GetItem(2));
    FURY = PDFCast<TPDFNumeric>(AArray->GetItem(3));
    // Example: [10 0 5 8] leaves FLLX on 5 and FURX on 10, so GetLeft gives 5 and GetRight 10.
    if (!(FURX->AsDouble() >= FLLX->AsDouble())) {
        std::swap(FLLX, FURX);
    }
    if (!(FURY->AsDouble() >= FLLY->AsDouble())) {
        std::swap(FLLY, FURY);
    }
}

namespace {

double ValueOf(const TPDFNumeric* Number)
{
    return Number ? Number->AsDouble() : 0;
}

void Store(TPDFNumeric* Number, double Value)
{
    if (Number) {
        Number->SetTo(Value);
    }
}

// Exchanges the values of two numbers of the box (not the pointers, so the array changes).
void SwapValues(TPDFNumeric* A, TPDFNumeric* B)
{
    const double a = A->AsDouble();
    A->SetTo(B->AsDouble());
    B->SetTo(a);
}

} // namespace

double TPDFRectangle::GetLeft() const
{
    return ValueOf(FLLX);
}

double TPDFRectangle::GetBottom() const
{
    return ValueOf(FLLY);
}

double TPDFRectangle::GetRight() const
{
    return ValueOf(FURX);
}

double TPDFRectangle::GetTop() const
{
    return ValueOf(FURY);
}

double TPDFRectangle::GetWidth() const
{
    return GetRight() - GetLeft();
}

double TPDFRectangle::GetHeight() const
{
    return GetTop() - GetBottom();
}

double TPDFRectangle::GetDimension(TPDFDimension Dimension) const
{
    switch (Dimension) {
    case pdLeft:
        return GetLeft();
    case pdTop:
        return GetTop();
    case pdWidth:
        return GetWidth();
    case pdHeight:
        return GetHeight();
    case pdRight:
        return GetRight();
    case pdBottom:
        return GetBottom();
    }
    // Reached only for a value outside the six enumerators.
    return 0;
}

void TPDFRectangle::SetLeft(double Value)
{
    Store(FLLX, Value);
}

void TPDFRectangle::SetBottom(double Value)
{
    Store(FLLY, Value);
}

void TPDFRectangle::SetRight(double Value)
{
    Store(FURX, Value);
}

void TPDFRectangle::SetTop(double Value)
{
    Store(FURY, Value);
}

void TPDFRectangle::Fix()
{
    if (!FArray) {
        return;
    }
    // No null checks are needed here because FArray is only set together with all four pointers.
    // Example: after SetLeft(700) on a box 0..612, the two numbers trade values, giving left 612
    // and right 700.
    if (FURX->AsDouble() < FLLX->AsDouble()) {
        SwapValues(FLLX, FURX);
    }
    if (FURY->AsDouble() < FLLY->AsDouble()) {
        SwapValues(FLLY, FURY);
    }
}
