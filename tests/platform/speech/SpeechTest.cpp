/*
 * Tests how text and sound files reach the machine's command-line tools, and how a back end is
 * chosen and replaced. FakeTools swaps the PATH for a folder of scripts that record their
 * arguments, so the exact command can be compared; FakeAudio does the same for the sound server's
 * environment and the card's device folder. Both change the environment of the whole process and
 * put it back in their destructors, so they must outlive the calls under test. The later tests
 * install a RecordingBackEnd through ScopedBackEnd and read back what was spoken or played.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "Speech.h"
#include "TempFolder.h"

using loom::speech::RecordingBackEnd;
using loom::speech::ScopedBackEnd;
using loom::speech::Voice;

namespace {

// A folder that stands in for the path: fake speech and sound tools that write their arguments,
// one per line, into a file beside them.
class FakeTools {
 public:
  // The old value is copied before setenv replaces it. The new path holds the fake folder alone,
  // so tools installed on the machine are not found and a test sees just those it added.
  FakeTools() : m_savedPath(std::getenv("PATH") ? std::getenv("PATH") : "") {
    ::setenv("PATH", m_folder.Path().c_str(), 1);
  }
  // A PATH that was not set at the start comes back as an empty one.
  ~FakeTools() { ::setenv("PATH", m_savedPath.c_str(), 1); }
  void Add(const char* name) {
    const auto path = m_folder.Disk(name);
    // The script finds its own folder by cutting the last part of $0: /tmp/x/spd-say writes to
    // /tmp/x/spd-say.args. Each run overwrites that file, so it holds the latest call. The stream
    // is a temporary and is closed at the end of the statement, before the script can be run.
    std::ofstream(path) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"${0%/*}/" << name
                        << ".args\"\n";
    // Without the execute permission the file would not count as a runnable tool.
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
  }
  // Complete only once the tool has ended, which is why the tests ask for speech and playback that
  // is waited for.
  std::string Arguments(const std::string& name) const { return m_folder.Read((name + ".args").c_str()); }

 private:
  TempFolder m_folder;
  std::string m_savedPath;
};

}  // namespace

TEST(SpeechTest, TheMachineSpeaksThroughItsSpeechServiceWithTheTextAsOneArgument) {
  FakeTools tools;
  tools.Add("spd-say");
  const auto machine = loom::speech::MakeMachineBackEnd();
  ASSERT_TRUE(machine->HasVoice());
  // Waited for: the tool is asked to wait too; a text that a shell would split stays whole.
  EXPECT_TRUE(machine->Speak(u"发出成功 ; rm x", false, 2, 100));
  // The rate is multiplied by ten, so 2 becomes 20. The volume of 0 to 100 is stretched to -100 to
  // 100, so 100 stays 100.
  EXPECT_EQ(tools.Arguments("spd-say"), "-l\nzh\n-r\n20\n-i\n100\n-w\n--\n发出成功 ; rm x\n");
  EXPECT_TRUE(machine->Speak(u"-5件", false, -20, 0));
  // A rate of -20 is held at -10 and gives -100; volume 0 gives -100 as well. The "--" ends the
  // options, so the text -5件 is not taken for one.
  EXPECT_EQ(tools.Arguments("spd-say"), "-l\nzh\n-r\n-100\n-i\n-100\n-w\n--\n-5件\n");
}

// The session's sound server and the sound card as a test sets them: environment and a folder
// standing in for the card's devices, the real ones back afterwards.
class FakeAudio {
 public:
  // Both variables are saved and cleared first, so the real session's sound server cannot
  // influence a result. The runtime folder then points to an empty temporary one.
  FakeAudio() {
    for (const char* name : {"XDG_RUNTIME_DIR", "PULSE_SERVER"}) {
      const char* value = std::getenv(name);
      // An unset variable is kept as nullopt, apart from one set to an empty string, so that the
      // destructor can unset it again.
      m_saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
      ::unsetenv(name);
    }
    ::setenv("XDG_RUNTIME_DIR", m_runtime.Path().c_str(), 1);
    std::filesystem::create_directories(Devices());
  }
  // The body runs before the members are destroyed, so the environment no longer names the
  // temporary folder when that is removed.
  ~FakeAudio() {
    for (const auto& [name, value] : m_saved) value ? ::setenv(name, value->c_str(), 1) : ::unsetenv(name);
  }
  std::string Devices() const { return (m_devices.Path() / "snd").string(); }
  // An ordinary file of one byte is enough to stand for a socket or a device. Its folder must
  // exist already.
  void Put(const std::filesystem::path& path) { std::ofstream(path).put('\0'); }
  const TempFolder& Runtime() const { return m_runtime; }

 private:
  TempFolder m_runtime, m_devices;
  std::vector<std::pair<const char*, std::optional<std::string>>> m_saved;
};

TEST(SpeechTest, TheMachineSpeaksMandarinThroughTheSpeechEngineFirst) {
  FakeTools tools;
  tools.Add("spd-say");
  tools.Add("espeak-ng");
  const auto machine = loom::speech::MakeMachineBackEnd();
  ASSERT_TRUE(machine->HasVoice());
  // The rate of -10 .. 10 as words a minute around the engine's 175, the volume as its amplitude.
  EXPECT_TRUE(machine->Speak(u"发出成功 ; rm x", false, 2, 100));
  // Rate 2 adds 30 to 175, which is 15 words a step.
  EXPECT_EQ(tools.Arguments("espeak-ng"), "-v\ncmn\n-s\n205\n-a\n100\n--\n发出成功 ; rm x\n");
  EXPECT_TRUE(machine->Speak(u"-5件", false, -20, 0));
  // At 15 words a step even -10 would come to 25, but slow rates stop at 80. Volume 0 is passed on
  // as amplitude 0.
  EXPECT_EQ(tools.Arguments("espeak-ng"), "-v\ncmn\n-s\n80\n-a\n0\n--\n-5件\n");
  // Both tools are on the path, and the speech service must not have been started as well.
  EXPECT_TRUE(tools.Arguments("spd-say").empty());
}

// ALSA names end in p for playback and c for capture, so pcmC0D0p counts as an output and pcmC0D0c
// does not.
TEST(SpeechTest, WhatIsSpokenIsHeardOnlyWithASoundServerOrAPlaybackDevice) {
  struct Case {
    const char* name;
    const char* runtimeFile;  // in the session's runtime folder
    const char* device;       // in the card's device folder
    bool pulseServer;
    bool output;
  } cases[] = {
      {"nothing", nullptr, nullptr, false, false},
      {"PulseAudio", "pulse/native", nullptr, false, true},
      {"PipeWire", "pipewire-0", nullptr, false, true},
      {"a named server", nullptr, nullptr, true, true},
      {"a playback device", nullptr, "pcmC0D0p", false, true},
      {"a capture device only", nullptr, "pcmC0D0c", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Made anew for each case: it starts with empty folders and no PULSE_SERVER, and its
    // destructor undoes the setting made below.
    FakeAudio audio;
    if (c.runtimeFile) {
      const auto path = audio.Runtime().Path() / c.runtimeFile;
      std::filesystem::create_directories(path.parent_path());
      audio.Put(path);
    }
    if (c.device) audio.Put(std::filesystem::path(audio.Devices()) / c.device);
    if (c.pulseServer) ::setenv("PULSE_SERVER", "tcp:localhost", 1);
    const auto machine = loom::speech::MakeMachineBackEnd(audio.Devices());
    EXPECT_EQ(machine->HasAudioOutput(), c.output);
  }
}

// This one runs with the real PATH, so it fails on a machine without a speech tool.
TEST(SpeechTest, TheInstalledEngineGivesTheProgramAVoiceWhereSoundCanBeHeard) {
  FakeAudio audio;
  const auto machine = loom::speech::MakeMachineBackEnd(audio.Devices());
  // scripts/install-deps installs the engine.
  ASSERT_TRUE(machine->HasVoice());
  {
    ScopedBackEnd scope(*machine);
    EXPECT_EQ(Voice::Create(), nullptr);  // nothing to play it on
  }
  // The back end made earlier is used again, so it has to notice a device that appears after it
  // was created.
  audio.Put(std::filesystem::path(audio.Devices()) / "pcmC0D0p");
  ScopedBackEnd scope(*machine);
  EXPECT_NE(Voice::Create(), nullptr);
}

// No tool is added, so the path is an empty folder.
TEST(SpeechTest, WithoutTheToolsTheMachineHasNoVoiceAndPlaysNothing) {
  FakeTools tools;
  const auto machine = loom::speech::MakeMachineBackEnd();
  EXPECT_FALSE(machine->HasVoice());
  EXPECT_FALSE(machine->Speak(u"收发成功", false, 0, 100));
  EXPECT_FALSE(machine->PlayFile("/tmp/Pass.wav", false));
}

TEST(SpeechTest, TheFirstPlayerFoundPlaysTheFile) {
  // One player is on the path in each round. This shows that each of the three is accepted alone,
  // not which is preferred when several are installed.
  for (const char* player : {"paplay", "pw-play", "aplay"}) {
    SCOPED_TRACE(player);
    FakeTools tools;
    tools.Add(player);
    const auto machine = loom::speech::MakeMachineBackEnd();
    // A sound player alone does not count as a voice.
    EXPECT_FALSE(machine->HasVoice());
    EXPECT_TRUE(machine->PlayFile("/data/运行库/Pass.wav", false));
    EXPECT_EQ(tools.Arguments(player), "/data/运行库/Pass.wav\n");
  }
}

// Rate and volume are set once on the voice and recorded with what it speaks, next to whether the
// call was asynchronous.
TEST(SpeechTest, AVoiceExistsOnlyWhereTheBackEndHasOne) {
  {
    RecordingBackEnd silent(false);
    ScopedBackEnd scope(silent);
    EXPECT_EQ(Voice::Create(), nullptr);
  }
  RecordingBackEnd recording;
  ScopedBackEnd scope(recording);
  auto voice = Voice::Create();
  ASSERT_NE(voice, nullptr);
  voice->SetRate(2);
  voice->SetVolume(80);
  EXPECT_EQ(voice->Speak(u"12.5公斤", true), S_OK);
  EXPECT_EQ(voice->Speak(u"件数为0", false), S_OK);
  const auto spoken = recording.SpokenEntries();
  // Stops the test before the entries are indexed.
  ASSERT_EQ(spoken.size(), 2u);
  EXPECT_EQ(spoken[0].text, CString(u"12.5公斤"));
  EXPECT_TRUE(spoken[0].async);
  EXPECT_EQ(spoken[0].rate, 2);
  EXPECT_EQ(spoken[0].volume, 80);
  EXPECT_FALSE(spoken[1].async);
}

// Scopes nest like a stack, and the addresses show which back end is current, not just that one
// is.
TEST(SpeechTest, AnInstalledBackEndGivesWayToThePreviousOneWhenItsScopeEnds) {
  RecordingBackEnd outer, inner;
  ScopedBackEnd outerScope(outer);
  {
    ScopedBackEnd innerScope(inner);
    EXPECT_EQ(&loom::speech::CurrentBackEnd(), &inner);
  }
  EXPECT_EQ(&loom::speech::CurrentBackEnd(), &outer);
}

TEST(SpeechTest, PlaySoundPlaysExistingFilesOnly) {
  TempFolder folder;
  // Four zero bytes are no valid sound, but the file only has to exist here.
  folder.Write("运行库/Audio/Pass.wav", std::string(4, '\0'));
  RecordingBackEnd recording;
  ScopedBackEnd scope(recording);
  const DWORD fileAsync = SND_FILENAME | SND_ASYNC | SND_NODEFAULT;
  struct Case {
    CString sound;
    DWORD flags;
    BOOL played;
  } cases[] = {
      {folder.Text(u"运行库\\Audio\\Pass.wav"), fileAsync, TRUE},                    // Windows separators
      {CString(folder.Disk("运行库/Audio/Pass.wav").string()), SND_FILENAME, TRUE},  // disk separators, waited
      {folder.Text(u"运行库\\Audio\\Fail.wav"), fileAsync, FALSE},                   // missing: no default sound
      {folder.Text(u"运行库\\Audio"), fileAsync, FALSE},                             // a folder
      {folder.Text(u"运行库\\Audio\\Pass.wav"), SND_ASYNC | SND_NODEFAULT, FALSE},   // not a file name
      {CString(), fileAsync, FALSE},
  };
  int played = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sound.ToUtf8());
    EXPECT_EQ(PlaySound(c.sound, nullptr, c.flags), c.played);
    if (c.played) ++played;
    // The count is compared after each case, so a sound played by mistake is reported under the
    // case that caused it.
    EXPECT_EQ(recording.PlayedFiles().size(), static_cast<size_t>(played));
  }
  // The recorder keeps the bare file name, so both ways of writing the path give the same entry.
  EXPECT_EQ(recording.PlayedFiles(), (std::vector<CString>{u"Pass.wav", u"Pass.wav"}));
}
