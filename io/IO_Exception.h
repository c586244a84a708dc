#pragma once

/// Code of an IO_Exception: a data-stream read found fewer bytes than it needed.
constexpr int IO_ERROR_EOF = -1;
/// Code of an IO_Exception: malformed length-prefixed UTF-8, or a string too long to encode.
constexpr int IO_ERROR_UTF = 2;
/// Code of an IO_Exception: a data-stream write could not write every byte.
constexpr int IO_ERROR_WRITE = 3;
/// Code of an IO_Exception: a character or string cannot be coded in the requested encoding.
constexpr int IO_ERROR_ENCODE = 4;

/// The error the data and text streams throw (by value); byte streams never throw.
class IO_Exception {
public:
    /// Makes an exception carrying one of the IO_ERROR_* codes.
    explicit IO_Exception(int code) : code_(code) {}
    /// The IO_ERROR_* code.
    int GetCode() const { return code_; }

private:
    int code_;
};
