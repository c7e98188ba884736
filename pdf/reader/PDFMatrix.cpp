#include "pdf/reader/PDFMatrix.h"

void CombinePDFXForm(TPDFXForm& R, const TPDFXForm& A, const TPDFXForm& B)
{
    // Every value is computed before R is written: R may be A or B.
    TPDFXForm result;
    result.eM11 = A.eM11 * B.eM11 + A.eM12 * B.eM21;
    result.eM12 = A.eM11 * B.eM12 + A.eM12 * B.eM22;
    result.eM21 = A.eM21 * B.eM11 + A.eM22 * B.eM21;
    result.eM22 = A.eM21 * B.eM12 + A.eM22 * B.eM22;
    result.eDx = A.eDx * B.eM11 + A.eDy * B.eM21 + B.eDx;
    result.eDy = A.eDx * B.eM12 + A.eDy * B.eM22 + B.eDy;
    R = result;
}

void DoPDFXForm(const TPDFXForm& M, const TPDFDoublePoint& P, TPDFDoublePoint& Q)
{
    const TPDFDoublePoint result{M.eM11 * P.X + M.eM21 * P.Y + M.eDx,
                                 M.eM12 * P.X + M.eM22 * P.Y + M.eDy};
    Q = result;
}
