#include "model/MatchHelper.h"

bool TMatchHelper::Match(const String&, const String&, bool, bool, const String&)
{
    return false;
}

int TMatchHelper::MatchList(const TStringList&, const String&, bool, bool, const String&,
                            TStringList*, const String&, bool, bool)
{
    return -1;
}
