// Tones on the sound device: square waves written to ALSA's "default" PCM.
// The device is opened non-blocking and each step's samples are queued in
// one write, so the player's own wait times the tune and a full buffer
// drops samples instead of stalling the monitor.
#include "platform/speaker.h"

#ifdef TW_HAVE_ALSA

#include <alsa/asoundlib.h>

#include <cstdarg>

namespace tw {

namespace {

constexpr unsigned kRate = 22050;
constexpr unsigned kBufferMicros = 1500000;  // room for the longest step (0.9 s) and the start latency
constexpr int kMaxToneMs = 1000;             // a tone started without a length

// ALSA prints its complaints to stderr, which is the monitor's screen.
void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}

class AlsaSpeaker : public Speaker {
 public:
  explicit AlsaSpeaker(snd_pcm_t* pcm) : pcm_(pcm) {}
  ~AlsaSpeaker() override {
    snd_pcm_drop(pcm_);
    snd_pcm_close(pcm_);
    snd_config_update_free_global();
  }
  void ToneOn(int hertz) override { Step(hertz, kMaxToneMs); }
  void ToneOff() override {
    snd_pcm_drop(pcm_);
    phase_ = 0;
  }
  void Step(int hertz, int milliseconds) override {
    const int frames = static_cast<int>(static_cast<int64_t>(kRate) * milliseconds / 1000);
    std::vector<int16_t> wave = SquareWave(hertz, frames, kRate, phase_);
    Write(wave);
  }
  void EndTune() override {
    // A tune that ran to its end leaves only the start latency queued: let
    // it sound out behind a little silence. One cut short by a key stops now.
    snd_pcm_sframes_t delay = 0;
    if (snd_pcm_delay(pcm_, &delay) == 0 && delay <= static_cast<snd_pcm_sframes_t>(kRate / 10)) {
      std::vector<int16_t> pad(kRate / 50, 0);
      Write(pad);
    } else {
      snd_pcm_drop(pcm_);
    }
    phase_ = 0;
  }

 private:
  void Write(const std::vector<int16_t>& samples) {
    snd_pcm_state_t st = snd_pcm_state(pcm_);
    if (st == SND_PCM_STATE_SETUP || st == SND_PCM_STATE_XRUN) snd_pcm_prepare(pcm_);
    size_t done = 0;
    for (int tries = 0; done < samples.size() && tries < 2; ++tries) {
      snd_pcm_sframes_t n = snd_pcm_writei(pcm_, samples.data() + done, samples.size() - done);
      if (n == -EPIPE || n == -ESTRPIPE) {
        snd_pcm_recover(pcm_, static_cast<int>(n), 1);
        continue;
      }
      if (n < 0) return;  // -EAGAIN: the buffer is full; drop the rest rather than wait
      done += static_cast<size_t>(n);
    }
  }

  snd_pcm_t* pcm_;
  int64_t phase_ = 0;
};

}  // namespace

std::unique_ptr<Speaker> OpenAlsaSpeaker() {
  snd_lib_error_set_handler(QuietAlsa);
  snd_pcm_t* pcm = nullptr;
  if (snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) {
    snd_config_update_free_global();
    return nullptr;
  }
  bool ok = snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED, 1, kRate, 1, kBufferMicros) == 0;
  // Start playing as soon as a step is queued, not once the buffer is full.
  snd_pcm_sw_params_t* sw = nullptr;
  if (ok && snd_pcm_sw_params_malloc(&sw) == 0) {
    ok = snd_pcm_sw_params_current(pcm, sw) == 0 && snd_pcm_sw_params_set_start_threshold(pcm, sw, 1) == 0 &&
         snd_pcm_sw_params(pcm, sw) == 0;
    snd_pcm_sw_params_free(sw);
  } else {
    ok = false;
  }
  if (!ok) {
    snd_pcm_close(pcm);
    snd_config_update_free_global();
    return nullptr;
  }
  return std::make_unique<AlsaSpeaker>(pcm);
}

}  // namespace tw

#else

namespace tw {

std::unique_ptr<Speaker> OpenAlsaSpeaker() { return nullptr; }

}  // namespace tw

#endif
