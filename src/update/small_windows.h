#pragma once

#include <QFont>
#include <QLabel>
#include <QPushButton>
#include <QString>
#include <QWidget>

// Construction helpers shared by the about and version windows.
namespace update::ui {

// An ordinary document window of fixed size with a close box only.
void makeDocumentWindow(QWidget* window, const char* name, const QString& title, int w, int h);

QLabel* label(QWidget* parent, const char* name, const QString& text, const QRect& geometry,
              const QFont& font, Qt::Alignment alignment);
// Widens a label to hold its text, keeping its left edge, up to rightLimit:
// the designed widths were made for shorter version texts and names.
void widenToFit(QLabel* label, int rightLimit);
// Lays out a caption and its value side by side, each wide enough for its
// text in the fonts this system has: "Version:" and the version text.
void captionAndValue(QLabel* caption, QLabel* value, int rightLimit);

QPushButton* button(QWidget* parent, const char* name, const QString& caption,
                    const QRect& geometry);

QFont arial(int points, bool bold);
QFont systemFont(bool bold);

} // namespace update::ui
