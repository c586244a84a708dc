#pragma once

#include <string>

/// Converts text between encodings in place; strings are already UTF-8 (what the engine
/// draws), so the text is left unchanged. Returns 0.
int GBKToUTF8(std::string& text, const char* fromEncoding, const char* toEncoding);

/// The text hook captions pass through before drawing: GBKToUTF8(text, "gbk", "utf-8"), then
/// text's characters (owned by text, valid while it is unchanged).
const char* GBKToUTF(std::string& text);

/// One byte per character: the low 8 bits (no character conversion).
std::string GE_U2A(const std::wstring& s);

/// One character per byte, the byte's value 0..255.
std::wstring GE_A2U(const std::string& s);
