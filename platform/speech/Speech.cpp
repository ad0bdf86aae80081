/*
 * Speaks texts and plays sound files by starting command-line programs, or passes the work to a
 * back end installed for the process. Voice::Speak and PlaySound ask CurrentBackEnd on each call,
 * so a newly installed back end also serves voices that already exist. The installed pointer is
 * shared state behind one mutex, held while it is looked up or swapped but not while something is
 * spoken. The recording back end guards its lists with a mutex of its own and hands out copies.
 */
#include "Speech.h"

#include <glog/logging.h>

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "Path.h"

namespace loom::speech {
namespace {

QString ToQString(const CString& text) {
  return QString::fromUtf16(text.GetString(), static_cast<qsizetype>(text.GetLength()));
}

// Runs the program with the arguments (no shell): detached when async, else waits for it.
bool RunTool(const QString& program, const QStringList& arguments, bool async) {
  // True here means only that the program started; how it ended is not known.
  if (async) return QProcess::startDetached(program, arguments);
  // Waits for the end. A program that cannot start or that crashes gives a negative code, so it
  // counts as failed too.
  return QProcess::execute(program, arguments) == 0;
}

class MachineBackEnd final : public AudioBackEnd {
 public:
  // Programs are looked up once, here; one installed later is not noticed by this object. The
  // first name found wins, and an empty path means none was found.
  explicit MachineBackEnd(std::string soundDevices) : soundDevices_(std::move(soundDevices)) {
    // The speech engine first; the speech service where only that is there.
    for (const char* speaker : {"espeak-ng", "spd-say"}) {
      speaker_ = QStandardPaths::findExecutable(QString::fromLatin1(speaker));
      if (!speaker_.isEmpty()) break;
    }
    for (const char* player : {"paplay", "pw-play", "aplay"}) {
      player_ = QStandardPaths::findExecutable(QString::fromLatin1(player));
      if (!player_.isEmpty()) break;
    }
    LOG(INFO) << "speech: " << (speaker_.isEmpty() ? "no speech engine" : speaker_.toStdString())
              << "; sounds: " << (player_.isEmpty() ? "no player" : player_.toStdString())
              << "; audio output: " << (HasAudioOutput() ? "yes" : "none");
  }
  bool HasVoice() const override { return !speaker_.isEmpty(); }
  // A sound server of the session, or a playback device of the sound card.
  bool HasAudioOutput() const override {
    std::error_code error;
    const char* server = std::getenv("PULSE_SERVER");
    // A named server is taken at its word; no connection is tried.
    if (server && *server) return true;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
      const std::filesystem::path folder(runtime);
      if (std::filesystem::exists(folder / "pulse" / "native", error) ||
          std::filesystem::exists(folder / "pipewire-0", error))
        return true;
    }
    // ALSA names playback devices like pcmC0D0p and capture devices like pcmC0D0c, hence the test
    // on the last letter. A folder that cannot be read ends the loop through the error code
    // instead of throwing.
    for (std::filesystem::directory_iterator it(soundDevices_, error), end; !error && it != end; it.increment(error)) {
      const std::string name = it->path().filename().string();
      if (name.starts_with("pcmC") && name.ends_with("p")) return true;
    }
    return false;
  }
  bool Speak(const CString& text, bool async, int rate, int volume) override {
    if (speaker_.isEmpty()) return false;
    // Clamped first, because the formulas below rely on these ranges.
    rate = std::clamp(rate, -10, 10);
    volume = std::clamp(volume, 0, 100);
    QStringList arguments;
    // The two programs take different options and scales. For espeak-ng, rate 0 gives 175 words a
    // minute and 10 gives 325; -10 would give 25 and is raised to 80. For spd-say, volume 0
    // becomes -100, 50 becomes 0 and 100 stays 100.
    if (QFileInfo(speaker_).fileName() == QStringLiteral("espeak-ng")) {
      // Mandarin; words per minute around its 175, amplitude 0 to 100 of its 200.
      arguments << QStringLiteral("-v") << QStringLiteral("cmn") << QStringLiteral("-s")
                << QString::number(std::max(80, 175 + rate * 15)) << QStringLiteral("-a") << QString::number(volume);
    } else {
      // spd-say takes the rate and the volume from -100 to 100.
      arguments << QStringLiteral("-l") << QStringLiteral("zh") << QStringLiteral("-r") << QString::number(rate * 10)
                << QStringLiteral("-i") << QString::number(volume * 2 - 100);
      // By default spd-say returns once the message is queued, so waiting for the process alone
      // would not wait for the speech.
      if (!async) arguments << QStringLiteral("-w");
    }
    // Ends the options, so that a text starting with a dash, such as "-5", is spoken and not
    // parsed.
    arguments << QStringLiteral("--") << ToQString(text);
    return RunTool(speaker_, arguments, async);
  }
  bool PlayFile(const std::string& nativePath, bool async) override {
    if (player_.isEmpty()) return false;
    return RunTool(player_, {QString::fromStdString(nativePath)}, async);
  }

 private:
  std::string soundDevices_;
  QString speaker_;
  QString player_;
};

// Function-local statics are made on first use, so back ends can be installed or fetched even
// during static initialisation elsewhere.
std::mutex& BackEndMutex() {
  static std::mutex mutex;
  return mutex;
}
// Returns a reference to the pointer so that callers can replace it; hold BackEndMutex while using
// it.
AudioBackEnd*& InstalledBackEnd() {
  static AudioBackEnd* installed = nullptr;
  return installed;
}

}  // namespace

std::unique_ptr<AudioBackEnd> MakeMachineBackEnd(const std::string& soundDevices) {
  return std::make_unique<MachineBackEnd>(soundDevices);
}

// The machine's back end is built only when first needed with nothing installed, so a run that
// installs its own beforehand does not search for programs. The reference outlives the lock, so an
// installed back end must stay alive while anyone may still use it.
AudioBackEnd& CurrentBackEnd() {
  std::lock_guard lock(BackEndMutex());
  if (AudioBackEnd* installed = InstalledBackEnd()) return *installed;
  static const std::unique_ptr<AudioBackEnd> machine = MakeMachineBackEnd();
  return *machine;
}

// Only the address is kept, so the back end must outlive this object. Nested installations must
// end in reverse order, as each one puts back the pointer it found.
ScopedBackEnd::ScopedBackEnd(AudioBackEnd& backEnd) {
  std::lock_guard lock(BackEndMutex());
  previous_ = InstalledBackEnd();
  InstalledBackEnd() = &backEnd;
}

ScopedBackEnd::~ScopedBackEnd() {
  std::lock_guard lock(BackEndMutex());
  InstalledBackEnd() = previous_;
}

// The voice flag is not changed after construction, so it is read without the lock.
bool RecordingBackEnd::Speak(const CString& text, bool async, int rate, int volume) {
  if (!hasVoice_) return false;
  std::lock_guard lock(mutex_);
  spoken_.push_back({text, async, rate, volume});
  return true;
}

bool RecordingBackEnd::PlayFile(const std::string& nativePath, bool) {
  std::lock_guard lock(mutex_);
  played_.push_back(nativePath);
  return true;
}

std::vector<RecordingBackEnd::Spoken> RecordingBackEnd::SpokenEntries() const {
  std::lock_guard lock(mutex_);
  return spoken_;
}

std::vector<CString> RecordingBackEnd::SpokenTexts() const {
  std::lock_guard lock(mutex_);
  std::vector<CString> texts;
  for (const Spoken& entry : spoken_) texts.push_back(entry.text);
  return texts;
}

std::vector<CString> RecordingBackEnd::PlayedFiles() const {
  std::lock_guard lock(mutex_);
  std::vector<CString> files;
  for (const std::string& path : played_) files.push_back(PathFileName(FromNativePath(path)));
  return files;
}

void RecordingBackEnd::Clear() {
  std::lock_guard lock(mutex_);
  spoken_.clear();
  played_.clear();
}

// Checked only at creation. Speak reports a failure by itself if the back end can no longer speak.
std::unique_ptr<Voice> Voice::Create() {
  AudioBackEnd& backEnd = CurrentBackEnd();
  if (!backEnd.HasVoice() || !backEnd.HasAudioOutput()) return nullptr;
  return std::unique_ptr<Voice>(new Voice());
}

HRESULT Voice::Speak(const CString& text, bool async) const {
  return CurrentBackEnd().Speak(text, async, rate_, volume_) ? S_OK : E_FAIL;
}

}  // namespace loom::speech

// Returns FALSE without SND_FILENAME, for an empty name or when the path is not a regular file.
// Without SND_ASYNC the call blocks until the player ends.
BOOL PlaySound(const CString& sound, void*, DWORD flags) {
  if (!(flags & SND_FILENAME) || sound.IsEmpty()) return FALSE;
  const std::string path = ToNativePath(std::u16string_view(sound.GetString(), sound.GetLength()));
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return FALSE;
  return loom::speech::CurrentBackEnd().PlayFile(path, (flags & SND_ASYNC) != 0) ? TRUE : FALSE;
}
