#pragma once

#include "io/IO_Exception.h"
#include "io/IO_InputBuffer.h"
#include "io/IO_InputDataStream.h"
#include "io/IO_InputTextStream.h"
#include "io/IO_OutputBuffer.h"
#include "io/IO_OutputDataStream.h"
#include "io/IO_OutputTextStream.h"

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace bulwark::test {

/// A data stream over its own copy of some bytes.
struct Reader {
    explicit Reader(std::vector<uint8_t> b) : bytes(std::move(b)) {
        buffer.Open(bytes.data(), static_cast<int>(bytes.size()));
        data.Open(&buffer);
    }
    std::vector<uint8_t> bytes;
    IO_InputBuffer buffer;
    IO_InputDataStream data;
};

/// A data stream into a growing buffer.
struct Writer {
    Writer() {
        buffer.Open(16);
        data.Open(&buffer);
    }
    /// What has been written so far.
    std::vector<uint8_t> bytes() {
        return std::vector<uint8_t>(buffer.GetBase(), buffer.GetBase() + buffer.GetOutputSize());
    }
    IO_OutputBuffer buffer;
    IO_OutputDataStream data;
};

/// A Reader with a text stream, left for the test to open on `data`.
struct TextReader : Reader {
    using Reader::Reader;
    IO_InputTextStream text;
};

/// A Writer with a text stream, left for the test to open on `data`.
struct TextWriter : Writer {
    IO_OutputTextStream text;
};

/// The code of the stream error `f` throws, or 0 when it throws none.
inline int errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const IO_Exception& e) {
        return e.GetCode();
    }
    return 0;
}

} // namespace bulwark::test
