#pragma once
// The message shown when a level file breaks one of the game's rules: a message box titled
// "Assert error" naming the source file, the function and the line. Play continues afterwards.

// Logs the text and shows it in the engine's message box.
void ShowAssertMessage(const char* file, const char* function, int line);

#define GAME_ASSERT_MESSAGE() ShowAssertMessage(__FILE__, __func__, __LINE__)
