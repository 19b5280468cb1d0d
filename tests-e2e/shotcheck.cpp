// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// shotcheck: looks at screenshots for the desktop tests.
//
//   shotcheck black IMAGE                    the box round the rows and columns that hold
//                                            100 pure black pixels in a row: "X Y W H"
//   shotcheck diff A B X Y W H               the box round the pixels of the rectangle that
//                                            differ between A and B: "X Y W H", or "none"
//   shotcheck ring A B X Y W H PAD [X Y W H] how many pixels of the ring PAD pixels wide round
//                                            the rectangle differ between A and B, leaving out
//                                            those in the second rectangle; exit 1 if any
#include <QImage>
#include <QRect>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

QImage load(const char* path) {
  QImage image(QString::fromLocal8Bit(path));
  if (image.isNull()) {
    std::fprintf(stderr, "shotcheck: cannot read %s\n", path);
    std::exit(2);
  }
  return image.convertToFormat(QImage::Format_RGB32);
}

QRect rectFrom(char** argv) {
  return QRect(std::atoi(argv[0]), std::atoi(argv[1]), std::atoi(argv[2]), std::atoi(argv[3]));
}

void print(const QRect& r) {
  if (r.isEmpty())
    std::printf("none\n");
  else
    std::printf("%d %d %d %d\n", r.x(), r.y(), r.width(), r.height());
}

// The box round the pixels of `area` where `a` and `b` differ.
QRect differences(const QImage& a, const QImage& b, const QRect& area, int* count, const QRect& except = {}) {
  QRect box;
  *count = 0;
  const QRect in = area & a.rect() & b.rect();
  for (int y = in.top(); y <= in.bottom(); ++y) {
    for (int x = in.left(); x <= in.right(); ++x) {
      if (a.pixel(x, y) == b.pixel(x, y) || except.contains(x, y)) continue;
      ++*count;
      box |= QRect(x, y, 1, 1);
    }
  }
  return box;
}

}  // namespace

int main(int argc, char** argv) {
  const char* what = argc > 1 ? argv[1] : "";
  if (std::strcmp(what, "black") == 0 && argc == 3) {
    // A black window on a patterned desktop: the desktop's black pixels stand alone.
    const QImage image = load(argv[2]);
    constexpr int kRun = 100;
    auto black = [&](int x, int y) { return (image.pixel(x, y) & 0xffffff) == 0; };
    int left = image.width(), right = -1, top = image.height(), bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0, run = 0; x < image.width(); ++x) {
        run = black(x, y) ? run + 1 : 0;
        if (run >= kRun) top = std::min(top, y), bottom = std::max(bottom, y);
      }
    }
    for (int x = 0; x < image.width(); ++x) {
      for (int y = 0, run = 0; y < image.height(); ++y) {
        run = black(x, y) ? run + 1 : 0;
        if (run >= kRun) left = std::min(left, x), right = std::max(right, x);
      }
    }
    const QRect box = right < 0 || bottom < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
    print(box);
    return 0;
  }
  if (std::strcmp(what, "diff") == 0 && argc == 8) {
    int n = 0;
    print(differences(load(argv[2]), load(argv[3]), rectFrom(argv + 4), &n));
    return 0;
  }
  if (std::strcmp(what, "ring") == 0 && (argc == 9 || argc == 13)) {
    const QImage a = load(argv[2]), b = load(argv[3]);
    const QRect box = rectFrom(argv + 4);
    const int pad = std::atoi(argv[8]);
    const QRect except = argc == 13 ? rectFrom(argv + 9) : QRect();
    const QRect outer = box.adjusted(-pad, -pad, pad, pad);
    // The four sides of the ring.
    int total = 0, n = 0;
    for (const QRect& side :
         {QRect(outer.left(), outer.top(), outer.width(), pad),
          QRect(outer.left(), box.bottom() + 1, outer.width(), pad), QRect(outer.left(), box.top(), pad, box.height()),
          QRect(box.right() + 1, box.top(), pad, box.height())}) {
      differences(a, b, side, &n, except);
      total += n;
    }
    std::printf("%d\n", total);
    return total == 0 ? 0 : 1;
  }
  std::fprintf(stderr, "usage: shotcheck black IMAGE | diff A B X Y W H | ring A B X Y W H PAD [X Y W H]\n");
  return 2;
}
