// The program's switches and the login data of the command-line XML.
#include <gtest/gtest.h>

#include "ClassData/ParseCommandXml.h"
#include "LoomdeskApp.h"

namespace {

// One command line and what the app must hold after parsing it. An empty string means that the
// field was not filled.
struct LineCase {
  const char* line;
  int logLevel;
  int liteMode;
  const char* uid;
  const char* ucode;
  const char* passwd;
  const char* nexusid;
};

// The kind is in lower case here and in upper case in other cases; both are accepted.
const char kFull[] =
    "<type>bf</type><param><uid>u1</uid><ucode>DEMO01</ucode><passwd>secret</passwd><nexusid>n9</nexusid></param>";

TEST(CommandLine, SwitchesAndXml) {
  // The same XML in single quotes, in double quotes and bare. The table keeps c_str() pointers
  // into these strings, so they must live as long as it does.
  const std::string single = std::string("--parsexml='") + kFull + "'";
  const std::string dbl = std::string("--parsexml=\"") + kFull + "\"";
  const std::string bare = std::string("--parsexml=") + kFull;
  // Without switches the level is 2 and lite mode 0. An unknown level name, or none, gives 0 and
  // not the default 2. A switch counts only at the start of a word, so a leading x disables it,
  // and a value after --simple changes nothing. The blank in "a b" ends the value there, which
  // leaves broken XML and therefore no fields.
  const LineCase cases[] = {
      {"", 2, 0, "", "", "", ""},
      {"--loglevel=info", 0, 0, "", "", "", ""},
      {"--LOGLEVEL=Warning", 1, 0, "", "", "", ""},
      {"--loglevel=error", 2, 0, "", "", "", ""},
      {"--loglevel=FATAL", 3, 0, "", "", "", ""},
      {"--loglevel=debug", 0, 0, "", "", "", ""},
      {"--loglevel", 0, 0, "", "", "", ""},
      {"x--loglevel=fatal", 2, 0, "", "", "", ""},
      {"--simple", 2, 1, "", "", "", ""},
      {"--simple=no", 2, 1, "", "", "", ""},
      {"x--simple", 2, 0, "", "", "", ""},
      {"  --simple    --loglevel=warning  ", 1, 1, "", "", "", ""},
      {"--unknown=1 plain", 2, 0, "", "", "", ""},
      {single.c_str(), 2, 0, "u1", "DEMO01", "secret", "n9"},
      {dbl.c_str(), 2, 0, "u1", "DEMO01", "secret", "n9"},
      {bare.c_str(), 2, 0, "u1", "DEMO01", "secret", "n9"},
      // Each field missing in turn.
      {"--parsexml=<param><ucode>C</ucode><passwd>p</passwd><nexusid>n</nexusid></param><type>BF</type>", 2, 0, "", "C",
       "p", "n"},
      {"--parsexml=<type>BF</type><param><uid>u</uid><passwd>p</passwd><nexusid>n</nexusid></param>", 2, 0, "u", "",
       "p", "n"},
      {"--parsexml=<type>BF</type><param><uid>u</uid><ucode>C</ucode><nexusid>n</nexusid></param>", 2, 0, "u", "C", "",
       "n"},
      {"--parsexml=<type>BF</type><param><uid>u</uid><ucode>C</ucode><passwd>p</passwd></param>", 2, 0, "u", "C", "p",
       ""},
      // A child element instead of text.
      {"--parsexml=<type>BF</type><param><uid><x>1</x></uid><ucode>C</ucode></param>", 2, 0, "", "C", "", ""},
      // Unknown kind, no param, malformed XML, and a blank that cuts the value.
      {"--parsexml=<type>XX</type><param><uid>u</uid></param>", 2, 0, "", "", "", ""},
      {"--parsexml=<type>BF</type>", 2, 0, "", "", "", ""},
      {"--parsexml=<type>BF</type><param><uid>u</param>", 2, 0, "", "", "", ""},
      {"--parsexml=<type>BF</type><param><uid>a b</uid></param>", 2, 0, "", "", "", ""},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.line);
    // A new app for each line, so that no field is left over from the previous case.
    CLoomdeskApp app;
    app.ParseCommandLine(CString(c.line));
    EXPECT_EQ(app.m_nLogLevel, c.logLevel);
    // Parsing alone sets lite mode, even without login data; withdrawing it is left to
    // CheckLiteMode.
    EXPECT_EQ(app.m_bLiteMode, c.liteMode);
    EXPECT_EQ(app.m_strXmlUid, CString(c.uid));
    EXPECT_EQ(app.m_strXmlUcode, CString(c.ucode));
    EXPECT_EQ(app.m_strXmlPasswd, CString(c.passwd));
    EXPECT_EQ(app.m_strXmlNexusId, CString(c.nexusid));
  }
}

// With --simple given, a missing nexusid or a missing uid is enough to turn lite mode back to 0;
// with all four fields present it stays 1.
TEST(CommandLine, LiteModeIsCancelledWhenItsLoginDataIsIncomplete) {
  struct Case {
    const char* line;
    int liteMode;
  } const cases[] = {
      {"--simple", 0},
      {"--simple --parsexml=<type>BF</type><param><uid>u</uid><ucode>C</ucode><passwd>p</passwd></param>", 0},
      {"--simple --parsexml=<type>BF</type><param><ucode>C</ucode><passwd>p</passwd><nexusid>n</nexusid></param>", 0},
      {"--simple --parsexml=<type>BF</type><param><uid>u</uid><ucode>C</ucode><passwd>p</passwd><nexusid>n</nexusid>"
       "</param>",
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    CLoomdeskApp app;
    app.ParseCommandLine(CString(c.line));
    // Has to follow ParseCommandLine, since it judges the fields found there. Without this call
    // the first three cases would still show 1.
    app.CheckLiteMode();
    EXPECT_EQ(app.m_bLiteMode, c.liteMode);
  }
}

TEST(CommandXml, PasswordIsMaskedForTheLog) {
  // The mask is three asterisks whatever the password's length, so the log does not show how long
  // it was.
  EXPECT_EQ(ParseCommandXml::MaskPassword(CString(kFull)),
            CString("<type>bf</type><param><uid>u1</uid><ucode>DEMO01</ucode><passwd>***</passwd><nexusid>n9</nexusid>"
                    "</param>"));
  // Without a closing tag everything after the opening one is masked, so a cut-off line does not
  // put the password in the log.
  EXPECT_EQ(ParseCommandXml::MaskPassword(CString("<passwd>open")), CString("<passwd>***"));
  EXPECT_EQ(ParseCommandXml::MaskPassword(CString("<uid>u</uid>")), CString("<uid>u</uid>"));
}

}  // namespace
