/*
 * Numbers devices from a shared counter that starts at 1.
 */
#include "engine/backend/RenderDevice.h"

namespace eng {

namespace {
unsigned g_nextSerial = 1;
}

RenderDevice::RenderDevice() : serial_(g_nextSerial++) {}

RenderDevice::~RenderDevice() = default;

} // namespace eng
