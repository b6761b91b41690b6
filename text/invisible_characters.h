#pragma once
// Characters a font prints as nothing, that join the one before them, or that
// turn the direction of the text: in a message they would hide what is
// wrong, so they are named by their code instead.

namespace text {

bool TakesNoPlaceOfItsOwn(char32_t code);

}  // namespace text
