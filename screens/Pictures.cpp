// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "screens/Pictures.h"

#include <QFileInfo>
#include <QImageReader>
#include <array>
#include <cstring>
#include <future>
#include <utility>

namespace screens {

namespace {

constexpr std::array<const char*, 2> kFirstPictures = {":/pictures/house.gif", ":/pictures/icon.png"};

struct FirstPictures {
  std::future<std::array<QImage, kFirstPictures.size()>> decoding;
  std::array<QImage, kFirstPictures.size()> images;
};

FirstPictures& firstPictures() {
  static FirstPictures p;
  return p;
}

}  // namespace

QImage readImage(const char* path) {
  // Read as the format its name ends with, never guessed from the contents:
  // guessing loads every image plugin Qt has, which costs the start-up
  // several milliseconds.
  const QString name = QString::fromLatin1(path);
  QImageReader reader(name, QFileInfo(name).suffix().toLatin1());
  reader.setAutoDetectImageFormat(false);
  return reader.read();
}

QPixmap readPicture(const char* path) {
  FirstPictures& first = firstPictures();
  if (first.decoding.valid()) first.images = first.decoding.get();
  for (std::size_t i = 0; i < kFirstPictures.size(); ++i) {
    if (std::strcmp(path, kFirstPictures[i]) == 0 && !first.images[i].isNull())
      return QPixmap::fromImage(std::exchange(first.images[i], QImage()));
  }
  return QPixmap::fromImage(readImage(path));
}

void prefetchFirstPictures() {
  FirstPictures& first = firstPictures();
  if (first.decoding.valid()) return;
  first.decoding = std::async(std::launch::async, [] {
    std::array<QImage, kFirstPictures.size()> images;
    for (std::size_t i = 0; i < kFirstPictures.size(); ++i) images[i] = readImage(kFirstPictures[i]);
    return images;
  });
}

}  // namespace screens
