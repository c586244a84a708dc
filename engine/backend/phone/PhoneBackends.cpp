// The phone's implementations of the engine's back-end interfaces.
#include "engine/backend/phone/PhoneBackends.h"

#include "engine/Log.h"
#include "engine/backend/Backends.h"
#include "engine/backend/phone/PhoneFont.h"
#include "engine/backend/phone/PhoneImage.h"

#ifdef __ANDROID__
#include <android/log.h>
#endif

namespace eng::phone {

void installBackends() {
    static PhoneImage images;
    static PhoneFont fonts;
    Backends b;
    b.images = &images;
    b.fonts = &fonts;
    eng::installBackends(b);
#ifdef __ANDROID__
    // stderr goes nowhere on a phone.
    setLogSink([](const std::string& line) {
        __android_log_write(ANDROID_LOG_INFO, "bulwark", line.c_str());
    });
#endif
}

} // namespace eng::phone
