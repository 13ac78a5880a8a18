// The engine's question on the program's side: the engine names a fileblock and a kind, the user
// answers Ja (try again / go ahead) or Nein in the question box.
//   kind  appended to "^ " + name (cut to 40)                          help  Ja means
//    1    " Satz oder Datei: Kein Zugriff. Noch einmal versuchen ?"      18   try the access again
//    2    " «LockRec» gescheitert. Noch einmal versuchen ?"              19   try the record lock
//    3    " «IFD(Read)LockFileBlock» gescheitert. Noch einmal ..."       20   try the file lock
//    4    " Satz bereits gelöscht. Neuanlegen ?"                         23   create the record
//    5    " Index defekt, gelöscht oder ungültig. Neuaufbau ?"           21   rebuild the index
//    6    " existiert nicht. Neuanlegen ?"                               22   create the file
//    7    ": Laufwerk nicht bereit. Noch einmal versuchen ?"             24   try again
//    9    ": Dialogdatei defekt. Zurücksetzen ?", then the lines         21   set the dialog
//         "^^ Die alte Datei bleibt als NAME.DIA.defekt^ erhalten,            file aside and
//         der Index wird neu aufgebaut." (NAME: the name's last part)         rebuild
//   else  ": undefinierter Fehler. Noch einmal versuchen ?"              25   try again
// Ja is preselected; Esc is Nein.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace termello::shell {

class Session;

// The question text and help topic of a kind (the text without its "^ " + name).
struct RetryKind {
  std::string message;
  int helpTopic = 0;
};
RetryKind RetryKindOf(std::uint8_t kind);
// "^ " + name cut to 40 + the kind's message.
std::string RetryQuestionText(std::string_view name, std::uint8_t kind);

bool RetryQuestion(Session& session, std::string_view name, std::uint8_t kind);

}  // namespace termello::shell
