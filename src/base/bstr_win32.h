// Owns one BSTR: freed when the owner goes, so no path leaks one. An allocation that failed holds null, which
// every COM call that takes a BSTR reads as the empty text.
#pragma once

#include <oleauto.h>

#include <string>

class Bstr {
public:
    explicit Bstr(const std::wstring& text) : text_(SysAllocString(text.c_str())) {}
    ~Bstr() { SysFreeString(text_); }
    Bstr(const Bstr&) = delete;
    Bstr& operator=(const Bstr&) = delete;
    BSTR get() const { return text_; }

private:
    BSTR text_;
};
