// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// shotcheck: looks at screenshots for the desktop tests.
//
//   shotcheck black IMAGE                    the box round the rows and columns that hold
//                                            100 pure black pixels in a row: "X Y W H"
//   shotcheck diff A B X Y W H [X Y W H]...  the box round the pixels of the rectangle that
//                                            differ between A and B, leaving out those in the
//                                            further rectangles: "X Y W H", or "none"
//   shotcheck differing A B X Y W H          how many pixels of the rectangle differ
//   shotcheck ring A B X Y W H PAD [X Y W H]...
//                                            how many pixels of the ring PAD pixels wide round
//                                            the rectangle differ between A and B, leaving out
//                                            those in the further rectangles; exit 1 if any
//   shotcheck box IMAGE RRGGBB               the box round the pixels of exactly that colour:
//                                            "X Y W H", or "none"
//   shotcheck count IMAGE X Y W H RRGGBB TOL how many pixels of the rectangle are within TOL of
//                                            the colour in each channel
#include <QColor>
#include <QImage>
#include <QRect>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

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

// The rectangles given from argv[first] on, four numbers each.
std::vector<QRect> rectsFrom(int argc, char** argv, int first) {
  std::vector<QRect> rects;
  for (int i = first; i + 4 <= argc; i += 4) rects.push_back(rectFrom(argv + i));
  return rects;
}

bool inAny(const std::vector<QRect>& rects, int x, int y) {
  return std::any_of(rects.begin(), rects.end(), [&](const QRect& r) { return r.contains(x, y); });
}

// The box round the pixels of `area` where `a` and `b` differ, leaving out those in `except`.
QRect differences(const QImage& a, const QImage& b, const QRect& area, int* count,
                  const std::vector<QRect>& except = {}) {
  QRect box;
  *count = 0;
  const QRect in = area & a.rect() & b.rect();
  for (int y = in.top(); y <= in.bottom(); ++y) {
    for (int x = in.left(); x <= in.right(); ++x) {
      if (a.pixel(x, y) == b.pixel(x, y) || inAny(except, x, y)) continue;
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
  if (std::strcmp(what, "diff") == 0 && argc >= 8 && (argc - 8) % 4 == 0) {
    int n = 0;
    print(differences(load(argv[2]), load(argv[3]), rectFrom(argv + 4), &n, rectsFrom(argc, argv, 8)));
    return 0;
  }
  if (std::strcmp(what, "differing") == 0 && argc == 8) {
    int n = 0;
    differences(load(argv[2]), load(argv[3]), rectFrom(argv + 4), &n);
    std::printf("%d\n", n);
    return 0;
  }
  if (std::strcmp(what, "box") == 0 && argc == 4) {
    const QImage image = load(argv[2]);
    const QRgb colour = QColor(QString::fromLatin1("#") + QString::fromLatin1(argv[3])).rgb();
    QRect box;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (image.pixel(x, y) == colour) box |= QRect(x, y, 1, 1);
    print(box);
    return 0;
  }
  if (std::strcmp(what, "count") == 0 && argc == 9) {
    const QImage image = load(argv[2]);
    const QRect area = rectFrom(argv + 3) & image.rect();
    const QColor colour(QString::fromLatin1("#") + QString::fromLatin1(argv[7]));
    const int tol = std::atoi(argv[8]);
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
      for (int x = area.left(); x <= area.right(); ++x) {
        const QRgb p = image.pixel(x, y);
        n += std::abs(qRed(p) - colour.red()) <= tol && std::abs(qGreen(p) - colour.green()) <= tol &&
             std::abs(qBlue(p) - colour.blue()) <= tol;
      }
    }
    std::printf("%d\n", n);
    return 0;
  }
  if (std::strcmp(what, "ring") == 0 && argc >= 9 && (argc - 9) % 4 == 0) {
    const QImage a = load(argv[2]), b = load(argv[3]);
    const QRect box = rectFrom(argv + 4);
    const int pad = std::atoi(argv[8]);
    const std::vector<QRect> except = rectsFrom(argc, argv, 9);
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
  std::fprintf(stderr,
               "usage: shotcheck black IMAGE | diff A B X Y W H [X Y W H]... | differing A B X Y W H | "
               "ring A B X Y W H PAD [X Y W H]... | "
               "box IMAGE RRGGBB | count IMAGE X Y W H RRGGBB TOL\n");
  return 2;
}
