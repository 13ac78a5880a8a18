// The engine's question box.
#include "shell/retry_question.hpp"

#include "isam/dialog_file.hpp"
#include "isam/retry_rule.hpp"
#include "platform/cp437.hpp"
#include "shell/message_boxes.hpp"

namespace termello::shell {

using platform::Cp437;

RetryKind RetryKindOf(std::uint8_t kind) {
  switch (kind) {
    case 1: return {std::string(Cp437(" Satz oder Datei: Kein Zugriff. Noch einmal versuchen ?")), 18};
    case 2: return {std::string(Cp437(" «LockRec» gescheitert. Noch einmal versuchen ?")), 19};
    case 3:
      return {std::string(Cp437(" «IFD(Read)LockFileBlock» gescheitert. Noch einmal versuchen ?")), 20};
    case 4: return {std::string(Cp437(" Satz bereits gelöscht. Neuanlegen ?")), 23};
    case 5: return {std::string(Cp437(" Index defekt, gelöscht oder ungültig. Neuaufbau ?")), 21};
    case 6: return {std::string(Cp437(" existiert nicht. Neuanlegen ?")), 22};
    case 7: return {std::string(Cp437(": Laufwerk nicht bereit. Noch einmal versuchen ?")), 24};
    // The help of a defective index: what the rebuild after the reset does, that no data is lost.
    case 9: return {std::string(Cp437(": Dialogdatei defekt. Zurücksetzen ?")), 69};
    default: return {std::string(Cp437(": undefinierter Fehler. Noch einmal versuchen ?")), 25};
  }
}

std::string RetryQuestionText(std::string_view name, std::uint8_t kind) {
  const std::string shown(name.substr(0, 40));
  const RetryKind k = RetryKindOf(kind);
  const std::string_view message = k.message;
  // The widest question box shows 60 characters a line and cuts the rest; a line that would not
  // fit puts the message under the name, so the question itself is never cut away.
  constexpr std::size_t kBoxLine = 60;
  std::string text = 2 + shown.size() + message.size() > kBoxLine ? "^ " + shown + "^" + std::string(message)
                                                                  : "^ " + shown + std::string(message);
  if (kind == isam::question::kDialogDefective) {
    // The copy the engine keeps lies beside the database, named after it.
    const std::size_t slash = name.find_last_of("/\\");
    const std::string_view base = slash == std::string_view::npos ? name : name.substr(slash + 1);
    text += std::string(Cp437("^^ Die alte Datei bleibt als ")) + std::string(base) + ".DIA" +
            std::string(isam::kSetAsideSuffix) + std::string(Cp437("^ erhalten, der Index wird neu aufgebaut."));
  }
  return text;
}

bool RetryQuestion(Session& session, std::string_view name, std::uint8_t kind) {
  // A question that cannot be put is no Ja: without a retry, a rebuild or a new file the engine
  // gives the operation up and changes nothing, and the end asked for ends the run.
  return AskYesNo(session, 0, RetryQuestionText(name, kind), true, RetryKindOf(kind).helpTopic) == toolkit::Answer::kJa;
}

}  // namespace termello::shell
