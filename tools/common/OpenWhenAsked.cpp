#include "tools/common/OpenWhenAsked.h"

std::int32_t OpenPasswordWhenAsked(TTamsel& Library, const std::u16string& FileName,
                                   const std::u16string& Password)
{
    const std::int32_t file = Library.DAOpenFileReadOnly(FileName, u"");
    // Any other failure's code stays for the caller to tell.
    if (file != 0 || Password.empty() || Library.PendingErrorCode() != TTamsel::ErrorBadPassword) {
        return file;
    }
    return Library.DAOpenFileReadOnly(FileName, Password);
}
