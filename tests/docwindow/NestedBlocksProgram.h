#pragma once

#include <string>

// A program of three top-level blocks, without indentation: a sub holding a loop, a two-way
// branch and a while loop, a function holding a select, and a short sub. Fold All leaves four
// rows: the three blocks' first lines and the empty line after the last line end.
inline const char* const nestedBlocksProgram = "Sub Main()\n"
                                               "Dim i As Integer\n"
                                               "For i = 1 To 3\n"
                                               "If i > 1 Then\n"
                                               "Print \"big\"\n"
                                               "Else\n"
                                               "Print \"small\"\n"
                                               "End If\n"
                                               "Next\n"
                                               "While i > 0\n"
                                               "i = i - 1\n"
                                               "Wend\n"
                                               "End Sub\n"
                                               "Function F(x As Integer) As Integer\n"
                                               "Select Case x\n"
                                               "Case 1\n"
                                               "F = 10\n"
                                               "Case 2\n"
                                               "F = 20\n"
                                               "End Select\n"
                                               "End Function\n"
                                               "Sub Tail()\n"
                                               "Print \"t\"\n"
                                               "End Sub\n";

// The line indexes of the three blocks' first lines.
inline constexpr int mainSubLine = 0;
inline constexpr int functionLine = 13;
inline constexpr int tailSubLine = 21;
