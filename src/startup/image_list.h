#pragma once
// The pictures of the trees' image lists (imlMain / imlMainV), drawn once each by the numbers the windows
// use: 22 a dish base, 23 a dish, 24 a product or a menu variant, 27 the recipe tree's root, 28 a variant's
// dish-base group; any other number a small badge showing it.
#include <QIcon>

namespace startup {

QIcon imageListPicture(int number);

} // namespace startup
