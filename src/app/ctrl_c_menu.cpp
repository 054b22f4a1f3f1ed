/*
 * Shows the menu and turns the typed word into a choice.
 */
#include "app/ctrl_c_menu.h"

#include <iomanip>
#include <istream>

#include "core/files/scanner.h"

namespace brumo {

CtrlCChoice AskCtrlCMenu(DiagStream& diag, std::istream& keyboard) {
  constexpr int kLongestAnswer = 300;
  diag.Write(Level::kConsoleOnly,
             "\nCtrl-C: cancel the model? \n"
             "0 = no (continue)\n"
             "1 = cancel with next interval (writing all grids and buffers)\n"
             "2 = cancel now without saving buffers!\n"
             "3 = flush buffers and go on with simulation\n"
             "\nchoose one of the above options: ");
  std::string answer;
  // After an end of input or a failed read, the stream would otherwise refuse further answers.
  keyboard.clear();
  keyboard >> std::setw(kLongestAnswer) >> answer;
  // Without a number, as after empty input, this gives 0: continue.
  const int number = Scanner(answer).Int().value_or(0);
  return number >= 0 && number <= 3 ? static_cast<CtrlCChoice>(number) : CtrlCChoice::kContinue;
}

}  // namespace brumo
