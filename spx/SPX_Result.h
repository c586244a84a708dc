#pragma once

/// Result codes of the animation loader (0 = success).
constexpr int SPX_OK = 0;
/// A tile set names a bitmap id that no bitmap has (also LoadBitmap with an unknown id).
constexpr int SPX_ERROR_BITMAP = 4;
/// The resource lookup finds no path for the file name.
constexpr int SPX_ERROR_PATH = 5;
/// A tile set mode other than 1 or 2, or an element type other than 1.
constexpr int SPX_ERROR_TYPE = 7;
/// The file cannot be read, ends early, is malformed or breaks the model's invariants.
constexpr int SPX_ERROR_READ = 11;
/// Wrong magic, or a version outside 10..12.
constexpr int SPX_ERROR_VERSION = 12;
