/*
 * Takes wide paths apart, joins them, and finds packaged files through a replaceable function
 * pointer. Lookups narrow the path with GE_U2A and widen the answer with GE_A2U, so only
 * characters up to 255 reach the resolver intact.
 */
#include "io/GE_Path.h"

#include "io/GE_Text.h"

#include <cwchar>
#include <filesystem>
#include <system_error>
#include <vector>

namespace {

// Directories and failed queries count as missing; the error_code overload reports errors without
// throwing.
std::string existingFileOrEmpty(const char* name) {
    if (name == nullptr || *name == '\0') {
        return {};
    }
    std::error_code ec;
    return std::filesystem::is_regular_file(name, ec) ? std::string(name) : std::string();
}

// Never null, so GE_ResolveResourcePath can call it unchecked.
std::string (*g_resolver)(const char*) = existingFileOrEmpty;

bool isSeparator(wchar_t c) {
    return c == L'/' || c == L'\\';
}

// An empty range still writes the terminator, which is how an absent part becomes "".
void copyRange(wchar_t* out, const wchar_t* begin, const wchar_t* end) {
    if (out == nullptr) {
        return;
    }
    while (begin < end) {
        *out++ = *begin++;
    }
    *out = L'\0';
}

} // namespace

// Works from the end backwards: "C:\img\a.b.png" gives "C:", "\img\", "a.b" and ".png".
void wsplitpath(const wchar_t* path, wchar_t* drive, wchar_t* dir, wchar_t* name, wchar_t* ext) {
    if (path == nullptr) {
        path = L"";
    }
    const wchar_t* rest = path;
    if (path[0] != L'\0' && path[1] == L':' && drive != nullptr) {
        copyRange(drive, path, path + 2);
        rest = path + 2;
    } else {
        copyRange(drive, path, path);
    }
    const wchar_t* end = rest;
    while (*end != L'\0' && *end != L':') {
        ++end;
    }
    const wchar_t* extStart = end;
    // The last dot starts the extension, and a separator ends the search, so the dot in "/a.b/c"
    // belongs to the directory and the extension is empty.
    for (const wchar_t* p = end; p > rest;) {
        --p;
        if (isSeparator(*p)) {
            break;
        }
        if (*p == L'.') {
            extStart = p;
            break;
        }
    }
    copyRange(ext, extStart, extStart + std::wcslen(extStart));
    const wchar_t* nameStart = extStart;
    while (nameStart > rest && !isSeparator(nameStart[-1])) {
        --nameStart;
    }
    copyRange(name, nameStart, extStart);
    copyRange(dir, rest, nameStart);
}

std::wstring GE_GetFilePath(const std::wstring& path) {
    // Buffers sized from the path: the drive and directory parts cannot be longer than it.
    std::vector<wchar_t> drive(path.size() + 1), dir(path.size() + 1);
    wsplitpath(path.c_str(), drive.data(), dir.data(), nullptr, nullptr);
    return std::wstring(drive.data()) + dir.data();
}

bool GE_IsRelativePath(const std::wstring& path) {
    return !path.empty() && path[0] == L'.';
}

std::wstring GE_GetAbsolutePath(const std::wstring& relative, const std::wstring& base) {
    std::wstring out;
    if (!base.empty()) {
        out.assign(base, 0, base.size() - 1);
    }
    // Appending from position 1 throws out_of_range on an empty string; a lone "." is accepted and
    // adds nothing.
    if (!relative.empty()) {
        out.append(relative, 1, std::wstring::npos);
    }
    return out;
}

bool GE_GetResourcePath(const std::wstring& path, std::wstring& out) {
    std::string full = GE_ResolveResourcePath(GE_U2A(path).c_str());
    if (full.empty()) {
        return false;
    }
    out = GE_A2U(full);
    return true;
}

void GE_SetResourcePathResolver(std::string (*resolver)(const char*)) {
    g_resolver = resolver != nullptr ? resolver : existingFileOrEmpty;
}

std::string GE_ResolveResourcePath(const char* name) {
    return g_resolver(name != nullptr ? name : "");
}
