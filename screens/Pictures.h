// Copyright (C) 2026 The Zarvo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The game's pictures, read from the program's resources.
#pragma once

#include <QImage>
#include <QPixmap>

namespace screens {

// Reads a picture as the format its name ends with (any thread).
QImage readImage(const char* path);

// The picture, ready to show (the GUI thread): decoded ahead by
// prefetchFirstPictures when it is one of the first frame's, else now.
QPixmap readPicture(const char* path);

// Starts decoding the pictures of the main window's first frame (the house and
// the window's icon) on a thread of its own, while the start-up check is made,
// shown and looks for the character: the main window then finds them ready.
void prefetchFirstPictures();

}  // namespace screens
