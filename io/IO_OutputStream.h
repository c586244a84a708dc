#pragma once

/// Abstract sink of bytes. Never throws; failures show in the results.
/// The virtual operations keep this order (a subclass may rely on the defaults).
class IO_OutputStream {
public:
    virtual ~IO_OutputStream();
    /// Writes the low 8 bits of byte; 1 on success.
    virtual int Write(int byte) = 0;
    /// Writes n bytes with Write(int), stopping at the first refusal; the count written.
    virtual int Write(const void* buf, int n);
    /// Number of bytes written so far, or -1 when unknown.
    virtual int GetOutputSize();
};
