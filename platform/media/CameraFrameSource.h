#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Image.h"

namespace pf {

class Timer;

// The camera's stream of frames, for scanning: there is no camera here, so the frames are
// picture files, shown in turn (round and round) at a set rate on the run loop's clock.
// Files that are not pictures are passed over. A scanner reads the first code it is shown, so
// each new source over the same files starts after the picture that the last one showed first:
// opening the scanner again is how a person points the camera at the next code.
class CameraFrameSource {
public:
    static std::shared_ptr<CameraFrameSource> create(std::vector<std::string> files, double framesPerSecond = 10);

    std::function<void(const ImagePtr& frame)> onFrame;

    void start();
    void stop();
    bool isRunning() const;
    // Frames delivered since creation.
    int frameCount() const { return delivered_; }

    CameraFrameSource(std::vector<std::string> files, double framesPerSecond);

private:
    void next();

    std::vector<std::string> files_;
    double interval_;
    std::size_t index_ = 0;
    int delivered_ = 0;
    std::shared_ptr<Timer> timer_;
};

}  // namespace pf
