# Sourced by the shell tests that drive a program in tmux: a server of the test's own on the
# socket $socket (set before sourcing) with one 80 x 25 pane "main".
#   pane_start COMMAND      runs COMMAND in the pane; "PROGRAM-ENDED rc=N" follows its end
#   wait_for TEXT SECONDS   polls the pane for TEXT; false (and the screen shown) after the
#                           deadline or once the program has ended
#   pane_end_from_menu      ENDE and Ja in the planner's main menu, exit code 0; false (and why)
#                           otherwise
tmux_() { tmux -S "$socket" -f /dev/null "$@"; }

pane_start() {
  tmux_ new-session -d -s main -x 80 -y 25 "$1; echo PROGRAM-ENDED rc=\$?; exec sleep 600" || return 1
  tmux_ set-option -t main window-size manual >/dev/null
}

wait_for() {
  local text="$1" seconds="$2" screen i
  for ((i = 0; i < seconds * 10; i++)); do
    screen="$(tmux_ capture-pane -p -t main 2>/dev/null)"
    [[ "$screen" == *"$text"* ]] && return 0
    [[ "$text" != PROGRAM-ENDED* && "$screen" == *PROGRAM-ENDED* ]] && break
    sleep 0.1
  done
  echo "$screen"
  return 1
}

pane_end_from_menu() {
  tmux_ send-keys -t main E
  wait_for "Wollen Sie Termello beenden ?" 20 || { echo "no end question after E"; return 1; }
  tmux_ send-keys -t main j
  wait_for "PROGRAM-ENDED rc=0" 20 || { echo "the planner did not end with exit code 0"; return 1; }
}
