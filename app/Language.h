#pragma once

// The player's language for the start-up dialog and the message boxes: the
// locale the environment names, with the game's translations for it.
namespace Language {

// The game's texts in po/<lang>.po become <lang>/LC_MESSAGES/blastpit.mo.
constexpr const char* Domain = "blastpit";

// Takes the locale from the environment (LANGUAGE, LC_ALL, LC_MESSAGES,
// LANG) and binds the translations; a language without one, or a locale the
// system lacks, reads in English. Called again, it follows a changed
// environment.
void start();

}  // namespace Language
