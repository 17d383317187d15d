#include "app/check_window.h"

#include <algorithm>
#include <chrono>

#include "platform/scroll_bar.h"
#include "platform/text.h"
#include "platform/tv.h"

namespace {

uint16_t checkHelpContext = 0;

TRect DeskTopExtent() {
  return TProgram::DeskTop ? TProgram::DeskTop->GetExtent() : TRect(0, 0, 80, 23);
}

// "1,234": counts a reader takes in at a glance.
std::string Thousands(size_t n) {
  std::string digits = std::to_string(n), out;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

}  // namespace

void SetCheckHelpContext(uint16_t context) {
  checkHelpContext = context;
}

CheckReportView::CheckReportView(const TRect& bounds, TScrollBar* h, TScrollBar* v)
    : TScroller(bounds, h, v) {
  GrowMode = gfGrowHiX | gfGrowHiY;
}

void CheckReportView::SetLines(std::vector<std::string> lines) {
  lines_ = std::move(lines);
  int widest = 0;
  for (const auto& l : lines_) widest = std::max(widest, int(l.size()) + 1);
  SetLimit(widest, int(lines_.size()));
  DrawView();
}

void CheckReportView::Draw() {
  const uint8_t color = GetColor(uint8_t(1));
  TDrawBuffer b(Size.x);
  for (int y = 0; y < Size.y; ++y) {
    b.MoveChar(0, ' ', color, Size.x);
    const size_t row = size_t(Delta.y) + size_t(y);
    if (row < lines_.size() && size_t(Delta.x) < lines_[row].size())
      // One blank before the text, as the help window keeps it off its frame.
      b.MoveStr(1, std::string_view(lines_[row]).substr(size_t(Delta.x)), color);
    WriteLine(0, y, Size.x, 1, b);
  }
}

CheckWindow::CheckWindow(uint16_t helpContext)
    : TWindow(DeskTopExtent(), "Check definitions", wnNoNumber) {
  // Opened as large as the desktop, so that a report's lines show whole; zooming gives the
  // help window's size, centred, and back.
  ZoomRect = TRect(0, 0, 52, 14);
  ZoomRect.Move((Size.x - 52) / 2, (Size.y - 14) / 2);
  HelpCtx = helpContext;
  TRect r = GetExtent();
  r.Grow(-1, -1);
  Report = new CheckReportView(r, StandardScrollBar(sbHorizontal | sbHandleKeyboard),
                               StandardScrollBar(sbVertical | sbHandleKeyboard));
  Insert(Report);
  UpdateReport();
}

TPalette CheckWindow::GetPalette() const {
  // The gray-window colours, as the help window has them.
  return TPalette("\x18\x19\x1A\x1B\x1C\x1D\x1E\x1F", 8);
}

bool CheckWindow::Work() {
  if (!checking_) return false;
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(30);
  while (!check_.Done() && std::chrono::steady_clock::now() < until) check_.Step();
  checking_ = !check_.Done();
  UpdateReport();
  return checking_;
}

void CheckWindow::HandleEvent(TEvent& event) {
  // F5 zooms; the status line keeps the items it declares.
  if (event.What == evKeyDown && event.KeyDown.KeyCode == kbF5) {
    Zoom();
    ClearEvent(event);
    return;
  }
  // Esc while the check runs stops it and shows what it found; after that, Esc closes.
  if (event.What == evKeyDown && event.KeyDown.KeyCode == kbEsc) {
    if (checking_) {
      checking_ = false;
      stopped_ = true;
      UpdateReport();
    } else {
      EndModal(cmCancel);
    }
    ClearEvent(event);
    return;
  }
  TWindow::HandleEvent(event);
}

void CheckWindow::UpdateReport() {
  std::vector<std::string> lines;
  if (checking_) {
    lines.push_back("Checking: " + Thousands(check_.FilesDone()) + " of " +
                    Thousands(check_.FilesTotal()) + " files  (Esc stops)");
  } else if (stopped_) {
    lines.push_back("Stopped after " + Thousands(check_.FilesDone()) + " of " +
                    Thousands(check_.FilesTotal()) +
                    " files: " + Thousands(check_.Problems().size()) + " problems so far");
  } else {
    lines.push_back(check_.Summary());
  }
  std::string file;
  for (const CheckProblem& p : check_.Problems()) {
    if (p.File != file) {
      lines.emplace_back();
      lines.push_back(p.File);
      file = p.File;
    }
    lines.push_back("  " + p.Text);
  }
  Report->SetLines(std::move(lines));
}

void CheckDefinitions() {
  CheckWindow window(checkHelpContext);
  TProgram* app = TProgram::Application;
  app->Background = [&window] { return window.Work(); };
  struct Stop {
    TProgram* App;
    ~Stop() { App->Background = nullptr; }
  } stop{app};
  if (app->ValidView(&window)) TProgram::DeskTop->ExecView(&window);
}
