/*
 * Builds the descriptor text by concatenation, with the user's SID as owner, group and the last
 * allow entry of the DACL.
 */
#include "engine/com_setup.h"

std::wstring comSecurityText(const std::wstring& userSid, bool elevated) {
    // 7: COM_RIGHTS_EXECUTE | COM_RIGHTS_EXECUTE_LOCAL | COM_RIGHTS_EXECUTE_REMOTE.
    std::wstring text = L"O:" + userSid + L"G:" + userSid + L"D:(A;;0x7;;;BA)(A;;0x7;;;SY)(A;;0x7;;;LS)(A;;0x7;;;NS)(A;;0x7;;;" +
                        userSid + L")";
    if (elevated) {
        // The label is a SACL after the DACL; the unlabelled text is also the fallback when the
        // system refuses the label.
        text += L"S:(ML;;NX;;;HI)";
    }
    return text;
}
