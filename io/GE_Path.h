#pragma once

#include <string>

/// Splits the NUL-terminated wide path into drive ("C:"), directory (with its final
/// separator), name and extension (with its dot). Any output may be null; each given output
/// must hold wcslen(path) + 1 characters (no part is longer than the path).
void wsplitpath(const wchar_t* path, wchar_t* drive, wchar_t* dir, wchar_t* name, wchar_t* ext);

/// The drive and directory of path: everything up to and including the last separator.
/// Paths of any length are handled (no fixed-size buffers).
std::wstring GE_GetFilePath(const std::wstring& path);

/// True when path is not empty and starts with a dot.
bool GE_IsRelativePath(const std::wstring& path);

/// base without its last character followed by relative without its first: "./a.png" on
/// "/data/" gives "/data/a.png". An empty base or relative contributes nothing.
std::wstring GE_GetAbsolutePath(const std::wstring& relative, const std::wstring& base);

/// Looks a packaged file up through the installed resolver; true and the full path in out,
/// or false (out unchanged) when the resolver finds none.
bool GE_GetResourcePath(const std::wstring& path, std::wstring& out);

/// Installs the lookup of packaged files that GE_GetResourcePath (and the animation loader)
/// use: it answers the full path, or "" for a missing file. The game installs the engine's
/// full-path lookup. Null restores the default, which answers the name unchanged when a file
/// of that name exists (relative to the working directory) and "" otherwise.
void GE_SetResourcePathResolver(std::string (*resolver)(const char* name));

/// The full path of a packaged file through the installed resolver, or "" when missing.
std::string GE_ResolveResourcePath(const char* name);
