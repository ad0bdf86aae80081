// Text to speech and sound files. The machine's speech engine speaks when it is installed
// ("espeak-ng", else speech-dispatcher's "spd-say") and the machine has an audio output, and a
// sound player on the path plays files ("paplay", "pw-play" or "aplay"); a back end installed
// for the process (tests record) takes their place.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "CString.h"
#include "Types.h"

typedef LONG HRESULT;
#ifndef S_OK
#define S_OK (static_cast<HRESULT>(0))
#endif
#ifndef E_FAIL
#define E_FAIL (static_cast<HRESULT>(0x80004005u))
#endif

// PlaySound's flags the program uses.
inline constexpr DWORD SND_SYNC = 0x0000;
inline constexpr DWORD SND_ASYNC = 0x0001;
inline constexpr DWORD SND_NODEFAULT = 0x0002;
inline constexpr DWORD SND_FILENAME = 0x00020000;

namespace loom::speech {

// What speaks texts and plays sound files.
class AudioBackEnd {
 public:
  virtual ~AudioBackEnd() = default;
  // Whether a voice can speak at all.
  virtual bool HasVoice() const = 0;
  // Whether what is spoken can be heard: a sound server or a sound card to play on.
  virtual bool HasAudioOutput() const { return true; }
  // Speaks the text at the rate (-10 .. 10) and volume (0 .. 100); returns at once when async.
  // False when it could not be spoken.
  virtual bool Speak(const CString& text, bool async, int rate, int volume) = 0;
  // Plays the sound file (a path on disk, UTF-8); false when no player could take it.
  virtual bool PlayFile(const std::string& nativePath, bool async) = 0;
};

// The machine's speech engine and sound player, as found on the path when made; the sound
// card's playback devices are looked for in the folder.
std::unique_ptr<AudioBackEnd> MakeMachineBackEnd(const std::string& soundDevices = "/dev/snd");

// The back end of the process: the installed one, else the machine's (looked up once).
AudioBackEnd& CurrentBackEnd();
// Installs a back end for the life of this object; the one before comes back after it.
class ScopedBackEnd {
 public:
  explicit ScopedBackEnd(AudioBackEnd& backEnd);
  ~ScopedBackEnd();
  ScopedBackEnd(const ScopedBackEnd&) = delete;
  ScopedBackEnd& operator=(const ScopedBackEnd&) = delete;

 private:
  AudioBackEnd* previous_;
};

// Keeps what it was asked to speak and play, in order; safe from any thread.
class RecordingBackEnd : public AudioBackEnd {
 public:
  explicit RecordingBackEnd(bool hasVoice = true) : hasVoice_(hasVoice) {}
  bool HasVoice() const override { return hasVoice_; }
  bool Speak(const CString& text, bool async, int rate, int volume) override;
  bool PlayFile(const std::string& nativePath, bool async) override;
  struct Spoken {
    CString text;
    bool async = false;
    int rate = 0;
    int volume = 0;
  };
  std::vector<Spoken> SpokenEntries() const;
  // The texts spoken, oldest first.
  std::vector<CString> SpokenTexts() const;
  // The file names (last path component) of the sounds played, oldest first.
  std::vector<CString> PlayedFiles() const;
  void Clear();

 private:
  bool hasVoice_;
  mutable std::mutex mutex_;
  std::vector<Spoken> spoken_;
  std::vector<std::string> played_;
};

// A voice of the program: its rate and volume over the process's back end.
class Voice {
 public:
  // Null when the back end has no voice or nothing to play it on.
  static std::unique_ptr<Voice> Create();
  void SetRate(int rate) { rate_ = rate; }
  void SetVolume(int volume) { volume_ = volume; }
  int Rate() const { return rate_; }
  int Volume() const { return volume_; }
  // S_OK when spoken (or, async, handed over), else E_FAIL.
  HRESULT Speak(const CString& text, bool async) const;

 private:
  Voice() = default;
  int rate_ = 0;
  int volume_ = 100;
};

}  // namespace loom::speech

// Plays a sound. Only files are played (SND_FILENAME); a missing file plays nothing, there being
// no default sound here. TRUE when the sound was handed to the player.
BOOL PlaySound(const CString& sound, void* module, DWORD flags);
