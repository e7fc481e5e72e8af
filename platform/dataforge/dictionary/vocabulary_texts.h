#pragma once
// Registers the formula vocabulary's texts with the text pool (done at
// load; later calls do nothing). A library that reads them by id early,
// before this one's initialisers are certain to have run, calls it first.
void TXRegisterVocabularyTexts();
