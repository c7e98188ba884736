#pragma once
// Affine matrices (TPDFXForm), their product and the mapping of a point: every position on
// the text road is composed through these.

// The matrix [a b c d e f] of a PDF file in that order: rows (eM11 eM12 0), (eM21 eM22 0),
// (eDx eDy 1), applied to row vectors (x y 1). A new matrix is the identity.
struct TPDFXForm
{
    double eM11 = 1;
    double eM12 = 0;
    double eM21 = 0;
    double eM22 = 1;
    double eDx = 0;
    double eDy = 0;
};

struct TPDFDoublePoint
{
    double X = 0;
    double Y = 0;
};

// R := A x B: mapping with R is mapping with A first, then with B. R may be A or B.
void CombinePDFXForm(TPDFXForm& R, const TPDFXForm& A, const TPDFXForm& B);
// Q := P mapped by M. Q may be P.
void DoPDFXForm(const TPDFXForm& M, const TPDFDoublePoint& P, TPDFDoublePoint& Q);

// A page's /Rotate value as 0, 90, 180 or 270 degrees clockwise: whole quarter turns count
// (a value between them is taken down to the quarter below), a negative value turns the
// other way, a value that is not a finite number is 0.
int PageQuarterTurns(double Rotate);
// The map from a page's user space to the space of the page as it is shown turned by
// Rotation (0, 90, 180 or 270) degrees clockwise, for a media box of lower left (Left,
// Bottom) and upper right (Right, Top): text drawn upright on the shown page gets an upright
// matrix, and the shown page's lower left corner lies at (0, 0). Rotation 0 keeps user space
// as it is.
TPDFXForm PageDisplayXForm(int Rotation, double Left, double Bottom, double Right, double Top);
