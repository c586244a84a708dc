#pragma once
// Which kinds of draw make SDL's pictures of the screenshot tour differ from the software
// device's, found with a LockstepDevice.

#include "bench/tour/LockstepDevice.h"
#include "engine/Image.h"

#include <map>
#include <string>
#include <vector>

/// Picture by picture: the pixels where SDL's picture, drawn freely, is off the software
/// device's by more than 2, each put down to the kind of draw that made SDL differ most there
/// when drawn from the same target (by 1-3: SDL's rounding of a blend; by more: its sampling);
/// over the tour: every kind of draw against SDL and the GLES device.
class TourAttribution {
public:
    /// Blame pictures go into OUT_DIR/blame/.
    explicit TourAttribution(std::string outDir) : out_(std::move(outDir)) {}

    /// The device of the session drawn from now on (not owned; it may go before finish()).
    void watch(LockstepDevice* device);
    /// After a picture was taken (`soft` is the software device's frame): prints its line and,
    /// when SDL's is under 99.5% within 2, writes its blame picture (those pixels in the colour
    /// of the kind of draw blamed, the rest dark).
    void shot(const std::string& name, const eng::Image& soft);
    /// Prints the table of every kind of draw of the tour and the blame pictures' colours.
    void finish() const;

private:
    eng::Color4B colourOf(const std::string& kind);

    std::string out_;
    LockstepDevice* device_ = nullptr;
    std::vector<std::string> others_; // the names of the devices compared
    LockstepDevice::Table totals_;
    std::map<std::string, eng::Color4B> colours_;
};
