/*
 * Simulates playback by arithmetic on a clock instead of producing sound. A voice keeps a position
 * and the clock reading at which it was correct; Settle() brings both up to date whenever the
 * voice is queried, paused or given a new pitch or loop flag. No thread or per-frame update is
 * needed, and a clip's end is noticed at the next such call.
 */
#include "audio/null/null_device.hpp"

#include <cmath>

#include "audio/audio_clip.hpp"
#include "engine/runtime.hpp"

namespace Audio {

namespace {

double EngineClock() {
    const auto* runtime = Engine::Runtime::CurrentOrNull();
    return runtime ? runtime->GetTime().unscaledTime : 0.0;
}

class NullVoice final : public Voice {
  public:
    explicit NullVoice(std::function<double()> clock) : clock_(std::move(clock)) {}

    void SetClip(std::shared_ptr<AudioClip> clip) override {
        Stop();
        clip_ = std::move(clip);
    }
    void SetGain(float) override {}
    void SetPitch(float pitch) override {
        // Books the time played so far at the old pitch; otherwise the new pitch would also apply
        // to the past.
        if (state_ == State::Playing) Settle();
        pitch_ = pitch;
    }
    void SetLoop(bool loop) override {
        if (state_ == State::Playing) Settle();
        loop_ = loop;
    }
    void Play() override {
        if (!clip_ || clip_->LengthSeconds() <= 0) return;
        // Only a paused voice resumes where it was; a playing one starts again from 0.
        if (state_ != State::Paused) position_ = 0;
        state_ = State::Playing;
        since_ = clock_();
    }
    void Pause() override {
        if (state_ != State::Playing) return;
        Settle();
        // Settle() may just have reached the clip's end, and a stopped voice must not become a
        // paused one.
        if (state_ == State::Playing) state_ = State::Paused;
    }
    void Stop() override {
        state_ = State::Stopped;
        position_ = 0;
    }
    bool IsPlaying() override {
        if (state_ == State::Playing) Settle();
        return state_ == State::Playing;
    }
    double Time() override {
        if (state_ == State::Playing) Settle();
        return position_;
    }

  private:
    enum class State { Stopped, Playing, Paused };

    // Moves the position to now, and stops at the end of a clip that does not loop.
    void Settle() {
        const double now = clock_();
        // Two seconds at pitch 1.5 advance the position by 3; a looping clip of 2 seconds then
        // wraps to 1.
        position_ += (now - since_) * pitch_;
        since_ = now;
        const double length = clip_ ? clip_->LengthSeconds() : 0;
        if (position_ < length) return;
        if (loop_ && length > 0) {
            position_ = std::fmod(position_, length);
        } else {
            state_ = State::Stopped;
            position_ = 0;
        }
    }

    std::function<double()> clock_;
    std::shared_ptr<AudioClip> clip_;
    State state_ = State::Stopped;
    double position_ = 0, since_ = 0;
    float pitch_ = 1;
    bool loop_ = false;
};

}  // namespace

NullDevice::NullDevice(std::function<double()> clock) : clock_(clock ? std::move(clock) : EngineClock) {}

std::unique_ptr<Voice> NullDevice::CreateVoice() {
    return std::make_unique<NullVoice>(clock_);
}

}  // namespace Audio
