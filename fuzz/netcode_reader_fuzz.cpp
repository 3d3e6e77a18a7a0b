// Every primitive of the battle wire reader, driven by the input bytes: a read
// either succeeds inside the buffer or throws ReadError, never over-reads.
#include <cstddef>
#include <cstdint>
#include <span>

#include "netcode/codec/NetworkReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t program = data[0];
    netcode::NetworkReader reader(std::span<const uint8_t>(data + 1, size - 1));
    try {
        for (int step = 0; step < 64 && reader.remaining() > 0; ++step) {
            switch ((program + step) % 9) {
                case 0: reader.ReadBool(); break;
                case 1: reader.ReadUShort(); break;
                case 2: reader.ReadInt(); break;
                case 3: reader.ReadULong(); break;
                case 4: reader.ReadFloat(); break;
                case 5: reader.ReadString(); break;
                case 6: reader.ReadBytesAndSize(); break;
                case 7: reader.ReadVector3(); break;
                default: reader.ReadQuaternion(); break;
            }
        }
    } catch (const netcode::ReadError&) {
    }
    return 0;
}
