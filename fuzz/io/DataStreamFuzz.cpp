// Drives IO_InputDataStream over IO_InputBuffer with a mix of reads chosen by the input
// itself. The only failure allowed to leave a read is an IO_Exception.
#include "io/IO_Encode.h"
#include "io/IO_Exception.h"
#include "io/IO_InputBuffer.h"
#include "io/IO_InputDataStream.h"
#include "io/IO_InputTextStream.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

// Each input plays out as a fixed script: the same bytes give the same sequence of reads, so a
// failing input can be repeated. An empty input has no seed byte and ends here.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) {
        return 0;
    }
    // The first byte seeds the choice of reads; the rest is the stream.
    unsigned choice = data[0];
    IO_InputBuffer buffer;
    // A one-byte input leaves zero bytes for the stream. Open must accept that too, and the loop
    // below then has nothing to read.
    if (!buffer.Open(data + 1, static_cast<int>(size - 1))) {
        std::abort();
    }
    IO_InputDataStream stream;
    stream.Open(&buffer);
    unsigned char scratch[64];
    for (int step = 0; step < 64 && buffer.GetPosition() < buffer.GetInputSize(); ++step) {
        int before = buffer.GetPosition();
        try {
            // Since 7 and 10 share no factor, ten steps in a row reach all ten cases. A first byte
            // of 3 gives 3, 0, 7, 4, 1, 8, 5, 2, 9, 6.
            switch ((choice + static_cast<unsigned>(step) * 7) % 10) {
            case 0:
                stream.ReadByte();
                break;
            case 1:
                stream.ReadShort();
                break;
            case 2:
                stream.ReadInt();
                break;
            case 3:
                stream.ReadInt64();
                break;
            case 4:
                stream.ReadString(IO_ENCODE_UTF8);
                break;
            case 5:
                stream.ReadString(IO_ENCODE_ASCII + static_cast<int>(choice % 3));
                break;
            case 6:
                // The length is 0 to 63, so it fits scratch; a first byte of 64 asks for zero
                // bytes.
                stream.ReadFull(scratch, static_cast<int>(choice % sizeof scratch));
                break;
            case 7:
                stream.PeekRead(scratch, static_cast<int>(choice % sizeof scratch));
                stream.Skip(1);
                break;
            case 8: {
                IO_InputTextStream text;
                if (text.Open(&stream, IO_ENCODE_AUTO + static_cast<int>(choice % 2) - 1)) {
                    text.ReadLine();
                }
                break;
            }
            default:
                stream.ReadString(IO_ENCODE_UTF8 + static_cast<int>(choice % 3));
                break;
            }
        } catch (const IO_Exception& e) {
            int code = e.GetCode();
            if (code != IO_ERROR_EOF && code != IO_ERROR_UTF && code != IO_ERROR_ENCODE) {
                std::abort();
            }
        }
        int after = buffer.GetPosition();
        if (after < 0 || after > buffer.GetInputSize()) {
            std::abort();
        }
        // A read that moved nothing, such as one of zero length, would leave the next step at the
        // same place. The loop condition held at this position, so at least one byte is left to
        // skip.
        if (after == before) {
            stream.Skip(1);
        }
    }
    return 0;
}
