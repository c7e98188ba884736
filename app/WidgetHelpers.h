#pragma once
// Small helpers of the window: combo box selection, plain messages, opening files.

#include "model/Runtime.h"

class QComboBox;

class TFNCUI
{
public:
    // Selects the item whose text equals value (ignoring case); when there is none and the
    // box has items, the first item; a box without items is left as it is.
    static void SetComboBox(QComboBox* ComboBox, const String& value);
    // A plain message box with one OK button (through MesBox, so tests can answer it).
    static void ShowMessage(const String& s);
    // Opens FileName with its default application.
    static void OpenFile(const String& FileName);
};
