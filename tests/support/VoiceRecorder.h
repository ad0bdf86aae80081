// The program's voice over a recording back end for the life of a test: what the pages speak
// and which sound files they play. Tests that use it link the application.
#pragma once

#include <filesystem>
#include <fstream>
#include <initializer_list>

#include "LoomdeskApp.h"
#include "Path.h"
#include "Speech.h"

class VoiceRecorder {
 public:
  explicit VoiceRecorder(bool hasVoice = true) : backEnd_(hasVoice), scope_(backEnd_) { theApp().InitVoice(); }
  ~VoiceRecorder() { theApp().m_pVoice.reset(); }
  VoiceRecorder(const VoiceRecorder&) = delete;
  VoiceRecorder& operator=(const VoiceRecorder&) = delete;

  std::vector<CString> Spoken() const { return backEnd_.SpokenTexts(); }
  std::vector<loom::speech::RecordingBackEnd::Spoken> SpokenEntries() const { return backEnd_.SpokenEntries(); }
  std::vector<CString> Played() const { return backEnd_.PlayedFiles(); }
  bool HasPlayed(const CString& fileName) const {
    for (const CString& file : Played())
      if (file == fileName) return true;
    return false;
  }
  void Clear() { backEnd_.Clear(); }
  // Puts (empty) sound files of those names into the folder, so that they play.
  static void PlaceSoundFiles(const CString& folder, std::initializer_list<const char16_t*> names) {
    const std::filesystem::path dir = ToNativePath(std::u16string_view(folder.GetString(), folder.GetLength()));
    std::filesystem::create_directories(dir);
    for (const char16_t* name : names) std::ofstream(dir / CString(name).ToUtf8()).put('\0');
  }

 private:
  loom::speech::RecordingBackEnd backEnd_;
  loom::speech::ScopedBackEnd scope_;
};
