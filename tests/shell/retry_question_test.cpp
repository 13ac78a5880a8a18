// The engine's question: the text and help topic of every kind, the name cut to 40, the answers.
#include <gtest/gtest.h>

#include <string>

#include "open_database_fixture.hpp"
#include "platform/cp437.hpp"
#include "shell/retry_question.hpp"

namespace termello::shell {
namespace {

namespace key = platform::key;
using testing::DatabaseFixture;
using testing::K;

struct KindCase {
  int kind;
  const char* message;  // UTF-8
  int topic;
};

class RetryKinds : public ::testing::TestWithParam<KindCase> {};

TEST_P(RetryKinds, TextAndTopic) {
  const KindCase& c = GetParam();
  const RetryKind k = RetryKindOf(static_cast<std::uint8_t>(c.kind));
  EXPECT_EQ(platform::Cp437ToUtf8(k.message), c.message);
  EXPECT_EQ(k.helpTopic, c.topic);
  // "^ KLASSE" and the message on one line when they fit the widest box (60 characters).
  const bool fits = 2 + 6 + k.message.size() <= 60;
  EXPECT_EQ(platform::Cp437ToUtf8(RetryQuestionText("KLASSE", static_cast<std::uint8_t>(c.kind))),
            std::string(fits ? "^ KLASSE" : "^ KLASSE^") + c.message);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, RetryKinds,
    ::testing::Values(KindCase{0, ": undefinierter Fehler. Noch einmal versuchen ?", 25},
                      KindCase{1, " Satz oder Datei: Kein Zugriff. Noch einmal versuchen ?", 18},
                      KindCase{2, " «LockRec» gescheitert. Noch einmal versuchen ?", 19},
                      KindCase{3, " «IFD(Read)LockFileBlock» gescheitert. Noch einmal versuchen ?", 20},
                      KindCase{4, " Satz bereits gelöscht. Neuanlegen ?", 23},
                      KindCase{5, " Index defekt, gelöscht oder ungültig. Neuaufbau ?", 21},
                      KindCase{6, " existiert nicht. Neuanlegen ?", 22},
                      KindCase{7, ": Laufwerk nicht bereit. Noch einmal versuchen ?", 24},
                      KindCase{8, ": undefinierter Fehler. Noch einmal versuchen ?", 25},
                      KindCase{255, ": undefinierter Fehler. Noch einmal versuchen ?", 25}),
    [](const auto& info) { return "Kind" + std::to_string(info.param.kind); });

TEST(RetryQuestionText, GuillemetsAreTheCodePageCharacters) {
  const std::string m = RetryKindOf(2).message;
  EXPECT_EQ(static_cast<unsigned char>(m[1]), 174);
  EXPECT_EQ(static_cast<unsigned char>(m[9]), 175);
}

TEST(RetryQuestionText, TheNameIsCutTo40) {
  const std::string name(45, 'N');
  EXPECT_EQ(RetryQuestionText(name, 6), "^ " + std::string(40, 'N') + "^" + RetryKindOf(6).message);
}

// The widest box cuts a line at 60 characters: with a database named by its path the question
// itself ("Neuaufbau ?") would be cut away, so the message goes on a line of its own.
TEST(RetryQuestionText, ALineTooLongForTheBoxPutsTheMessageUnderTheName) {
  const std::string path = "/HOME/SCHUELER/PLAN/KLASSE.DAT";
  EXPECT_EQ(RetryQuestionText(path, 5), "^ " + path + "^" + RetryKindOf(5).message);
  EXPECT_EQ(RetryQuestionText("KLASSE", 6), "^ KLASSE" + std::string(RetryKindOf(6).message));
}

TEST_F(DatabaseFixture, JaIsPreselectedAndEscIsNein) {
  Term().Key(key::kEnter);
  EXPECT_TRUE(RetryQuestion(session, "KLASSE", 6));
  EXPECT_TRUE(Showed("KLASSE existiert nicht. Neuanlegen ?")) << Shot(0).Dump();
  Term().Key(key::kEsc);
  EXPECT_FALSE(RetryQuestion(session, "KLASSE", 1));
  Term().Key(K('n'));
  EXPECT_FALSE(RetryQuestion(session, "KLASSE", 5));
}

}  // namespace
}  // namespace termello::shell
