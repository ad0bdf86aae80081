// What the grid family's tests share: an owner window that records every
// notification and answers the ones a test tells it to, and a fixture with
// a shown owner holding a grid of a given class.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <map>
#include <memory>
#include <vector>

#include "BCGPGridCtrlMid.h"
#include "GridFixture.h"
#include "ModalResponder.h"
#include "Screenshot.h"

namespace marvotest {

struct Note {
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
};

// Records every message from WM_USER on (and key-downs sent to it); answers
// from `answers` (0 otherwise).
class CNoteOwner : public CWnd, public gridtest::NoteList<Note> {
 public:
  std::map<UINT, LRESULT> answers;
  // Called for each message before it is recorded (reads lParam while it lives).
  std::function<void(UINT, WPARAM, LPARAM)> peek;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message >= WM_USER || message == WM_KEYDOWN) {
      if (peek) peek(message, wParam, lParam);
      notes.push_back({message, wParam, lParam});
      const auto answer = answers.find(message);
      return answer == answers.end() ? 0 : answer->second;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

using gridtest::kGridId;
using loom::testing::PumpEvents;
using loom::testing::WaitUntil;

template <class Grid = CBCGPGridCtrlMid>
class MarvoGridFixture : public gridtest::GridFixture<Grid, CNoteOwner> {
 protected:
  using Base = gridtest::GridFixture<Grid, CNoteOwner>;
  using Base::grid;
  using Base::owner;
  using Base::responder;

  MarvoGridFixture() { this->width = 640; }

  // Columns "C0", "C1", … and rows of the given texts, one vector per row.
  void Fill(const std::vector<std::vector<CString>>& rows, int columnWidth = 90) {
    const int columns = rows.empty() ? 0 : static_cast<int>(rows.front().size());
    this->AddColumns(columns, columnWidth);
    grid->SendMessage(WM_SETREDRAW, FALSE);
    for (const auto& texts : rows) {
      CBCGPGridRow* row = grid->CreateRow(columns);
      for (int c = 0; c < columns; ++c) row->GetItem(c)->SetValue(_variant_t(texts[static_cast<size_t>(c)]), FALSE);
      grid->AddRow(row, FALSE);
    }
    grid->SendMessage(WM_SETREDRAW, TRUE);
    grid->AdjustLayout();
  }
  // The first column's texts of the shown rows.
  std::vector<CString> ShownFirstColumn() const {
    std::vector<CString> texts;
    for (CBCGPGridRow* row : grid->GetShownRows()) texts.push_back(row->GetItem(0)->GetLabel());
    return texts;
  }
};

}  // namespace marvotest
