// trustprobe FILE...: asks Windows' own trust check (WinVerifyTrust, Authenticode, no revocation
// look-up, no user interface) about each file and prints its answer, one line a file:
// "0x00000000 FILE" when the file's signature and digest hold, else the error (0x80096010: the
// digest does not match the file; 0x800b0100: no signature). Exit status 0.
#include <windows.h>

#include <cwchar>
#include <softpub.h>
#include <wintrust.h>

int wmain(int argc, wchar_t **argv)
{
    for (int i = 1; i < argc; ++i) {
        WINTRUST_FILE_INFO file = {};
        file.cbStruct = sizeof file;
        file.pcwszFilePath = argv[i];
        WINTRUST_DATA data = {};
        data.cbStruct = sizeof data;
        data.dwUIChoice = WTD_UI_NONE;
        data.fdwRevocationChecks = WTD_REVOKE_NONE;
        data.dwUnionChoice = WTD_CHOICE_FILE;
        data.pFile = &file;
        data.dwStateAction = WTD_STATEACTION_VERIFY;
        GUID action = WINTRUST_ACTION_GENERIC_VERIFY_V2;
        const LONG answer = WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
        data.dwStateAction = WTD_STATEACTION_CLOSE;
        WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
        std::wprintf(L"0x%08lx %ls\n", static_cast<unsigned long>(answer), argv[i]);
    }
    return 0;
}
