#include "model/AmountHelper.h"

String TAmountHelper::PrepareAmountFormat(uint8_t)
{
    return u"0.00;-0.00";
}

String TAmountHelper::AmountCleanup(const String& s)
{
    return s;
}

bool TAmountHelper::TryConvertAmount(const String&, double& value, bool)
{
    value = 0;
    return false;
}

double TAmountHelper::ConvertAmount(const String&)
{
    return 0;
}

bool TAmountHelper::isThisAmount(const String&)
{
    return false;
}
