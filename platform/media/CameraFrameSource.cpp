#include "platform/media/CameraFrameSource.h"

#include "platform/foundation/ProcessState.h"
#include "platform/foundation/RunLoop.h"

#include <map>

namespace pf {

namespace {
// Where the next source over a list of files starts: after the picture that the last source
// over that list showed first.
std::map<std::vector<std::string>, std::size_t>& cameraNextStarts()
{
    static std::map<std::vector<std::string>, std::size_t>* starts = [] {
        auto* made = new std::map<std::vector<std::string>, std::size_t>();
        ProcessState::onReset("CameraFrameSource", [made] { made->clear(); });
        return made;
    }();
    return *starts;
}
}  // namespace

std::shared_ptr<CameraFrameSource> CameraFrameSource::create(std::vector<std::string> files, double framesPerSecond)
{
    return std::make_shared<CameraFrameSource>(std::move(files), framesPerSecond);
}

CameraFrameSource::CameraFrameSource(std::vector<std::string> files, double framesPerSecond)
    : files_(std::move(files)), interval_(framesPerSecond > 0 ? 1.0 / framesPerSecond : 0.1)
{
    if (!files_.empty())
        index_ = cameraNextStarts()[files_] % files_.size();
}

void CameraFrameSource::start()
{
    if (isRunning() || files_.empty())
        return;
    // The timer holds no strong reference: a source let go stops delivering.
    timer_ = Timer::scheduled(interval_, true, [this] { next(); });
}

void CameraFrameSource::stop()
{
    timer_.reset();
}

bool CameraFrameSource::isRunning() const
{
    return timer_ && timer_->isValid();
}

void CameraFrameSource::next()
{
    for (std::size_t tries = 0; tries < files_.size(); ++tries) {
        const std::string& path = files_[index_];
        index_ = (index_ + 1) % files_.size();
        if (ImagePtr frame = Image::fromFile(path)) {
            if (++delivered_ == 1)
                cameraNextStarts()[files_] = index_;
            if (onFrame)
                onFrame(frame);
            return;
        }
    }
}

}  // namespace pf
