/*
 * Multiplies and applies the affine matrices declared in PDFMatrix.h, and turns a page's /Rotate
 * value into a quarter turn and then into the matrix from user space to the page as it is shown.
 * Every function works on its arguments alone, with no shared state.
 */
#include "pdf/reader/PDFMatrix.h"

#include <cmath>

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

int PageQuarterTurns(double Rotate)
{
    if (!std::isfinite(Rotate) || std::fabs(Rotate) > 1e9) {
        return 0;
    }
    // Division truncates toward zero and % keeps the sign, so the +4 and the second % fold
    // negative values into 0 to 3. For example, 450 gives 5 % 4 = 1, which is 90; -90 gives -1 and
    // then 3, which is 270; -45 gives 0.
    const long long quarters = static_cast<long long>(Rotate) / 90 % 4;
    return int((quarters + 4) % 4) * 90;
}

TPDFXForm PageDisplayXForm(int Rotation, double Left, double Bottom, double Right, double Top)
{
    switch (Rotation) {
    case 90:
        return {0, -1, 1, 0, -Bottom, Right};
    case 180:
        return {-1, 0, 0, -1, Right, Top};
    case 270:
        return {0, 1, -1, 0, Top, -Left};
    default:
        return {};
    }
}
