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
