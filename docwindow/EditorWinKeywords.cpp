// The words completion offers in a document window: the language's commands, functions,
// objects with their members (Head.member) and event names, one blank between words. Some stand
// twice and a few are misspelled: kept as the language's reference lists them.
#include "docwindow/EditorWin.h"

// TestField_Open cuts this list at each U' ' and puts the words into the window's completion trie,
// so the blanks are part of the format. Two blanks in a row, or one after the last word, would add
// an empty word as a key. A dot does not cut: Graphics.drawArc is one key, head and member
// together. Order matters only between spellings that differ in letter case, where the first one
// is kept; a word that stands twice, such as Slider, still becomes a single key.
const std::u32string& EditorWin::keywordList()
{
    // The rows are adjacent literals, which the compiler joins with nothing between them. That is
    // why each row but the last ends in a blank: without the one after BITOR, the first two rows
    // would meet as BITORBITXOR, and completion would offer that in place of both words. The last
    // row ends right after ZER, so the split stops there. When adding a word at the end of a row,
    // keep the blank behind it; when adding a row after the last, give ZER a blank first.
    static const std::u32string words =
        U"ABS ACOS Activity Activity AND ANGLE AS ASC ASIN AT ATAN BASE BELState BITAND BITNOT BITOR "
        U"BITXOR BLE.BLEAvailable BLE.connect BLE.disconnect BLE.retrieveConnectedPeripherals "
        U"BLE.retrievePeripherals BLE.startBLE BLE.startScan BLE.stopBLE BLE.stopScan BLECharacteristic "
        U"BLEDescriptor BLEDescriptorInfo BLEPeripheral BLEPeripheralInfo BLERetrievedPeripherals "
        U"BLEService BLEServiceInfo BREAK Button Button BYREF BYTE BYVAL CALL CASE CDBL cellSelected CHDIR "
        U"CHR CINT CLEAR CLNG CLOSE ColorPicker ColorPicker Comm Comm.dirFTP Comm.existsFTP Comm.isDirFTP "
        U"Comm.killFTP Comm.mkDirFTP Comm.openTCPIP Comm.readFTP Comm.readHTTP Comm.statusHTTP "
        U"Comm.writeFTP CON CONT COS COSH COT CSC CSNG CSRLIN CURDIR DATA DatePicker DatePicker DEF DEG "
        U"DET didRotete DIM DIR DISPOSE DLEDiscoveredPeripheral DO DOT DOUBLE ELSE END EOF ERROR EXISTS "
        U"EXP finishedLoad FN FOR FRE FUNCTION GET GOSUB GOTO Graphics Graphics.ascender "
        U"Graphics.descender Graphics.drawArc Graphics.drawImage Graphics.drawLine Graphics.drawOval "
        U"Graphics.drawPoly Graphics.drawRect Graphics.drawRoundRect Graphics.drawText Graphics.fillArc "
        U"Graphics.fillOval Graphics.fillPoly Graphics.fillRect Graphics.fillRoundRect Graphics.font "
        U"Graphics.fontCount Graphics.fontName Graphics.fontSize Graphics.fontStyle Graphics.height "
        U"Graphics.isAntialiased Graphics.isPixelGraphics Graphics.lineHeight Graphics.newActivity "
        U"Graphics.newButton Graphics.newColorPicker Graphics.newDatePicker Graphics.newImageVoew "
        U"Graphics.newLabel Graphics.newMapView Graphics.newPicker Graphics.newPlot Graphics.newProgress "
        U"Graphics.newSegmentedControl Graphics.newSlider Graphics.newStepper Graphics.newSwitch "
        U"Graphics.newTable Graphics.newTextField Graphics.newTextView Graphics.newWebView "
        U"Graphics.repaint Graphics.scale Graphics.setAntialiased Graphics.setColor Graphics.setFont "
        U"Graphics.setPixelGraphics Graphics.setScale Graphics.setToolsHidden Graphics.setToolsLocation "
        U"Graphics.setTranslation Graphics.setUpdate Graphics.showAlert Graphics.stringWidth "
        U"Graphics.translationX Graphics.translationY Graphics.width HEX HiJack.receive HiJack.send "
        U"HiJack.setRate HiJack.stopHiJack HOME HTAB IDN IF Image ImageView ImageVoew INPUT INT INTEGER "
        U"INV ISDIR KILL Label Label LBOUND LCASE LEFT LEN LET LINE loadError LOC LOF LOG LOG10 LOG2 LONG "
        U"LOOP LTRIM mapLocation MapView MapView MAT Math.erf Math.erfc Math.gamma Math.isInf Math.isNaN "
        U"Math.logGamma Math.LUBackSub Math.LUDComp Math.mean Math.normal Math.packDbl Math.packInt "
        U"Math.packLng Math.packSng Math.PI Math.poly Math.polyFit Math.rand Math.romb Math.rSquare "
        U"Math.setSeed Math.stDev Math.trap Math.trapF Math.unpackDbl Math.unpackLng Math.unpackSng "
        U"Math.var Math.zero MID MKDIR MOD NAME NEXT NOT NULL nullEvent ON OPEN OR PI Picker Picker Plot "
        U"Plot PlotFunction POP POS PRINT Progress Progress PUT RAD READ REM RESTORE RESUME RETURN RIGHT "
        U"RMDIR RND RTRIM SEC SEEK SegmentedControl SegmentedControl SELECT Sensors.accel "
        U"Sensors.accelAvailable Sensors.gyro Sensors.gyroAvailable Sensors.heading "
        U"Sensors.headingAvailable Sensors.location Sensors.locationAvailable Sensors.mag "
        U"Sensors.magAvailable Sensors.sample Sensors.setAccelRate Sensors.setGyroRAte Sensors.setMagRate "
        U"Sensors.stopAccel Sensors.stopGyro Sensors.stopHeading Sensors.stopLocation Sensors.stopMag SGN "
        U"SIN SINGLE SINH SIZE SIZEOF Slider Slider SPC SQR startedLoad STEP Stepper Stepper STOP STR "
        U"STRING SUB SUB Switch System System.clarConsole System.date System.device System.newEmail "
        U"System.newImage System.orientation System.osVersion System.setAllowedOrientations "
        U"System.setKeyboardAppearance System.setKeyboardType System.showConsole System.showGraphics "
        U"System.showSource System.ticks System.version System.wait TAB Table TAN TANH tap TEXT "
        U"textChanged TextField TextField TextView TextView THEN TO touchesBegan touchesCanceled "
        U"touchesEnded touchesMoved touchUpInside TRN TYPE UBOUND UCASE UNTIL USING VAL valueChanged VTAB "
        U"WebView WebView WEND WHILE ZER";
    // The string is static: it is built on the first call and shared by every window after that.
    // The reference therefore stays valid after the return, and TestField_Open can walk the list
    // without copying it. Being const, it can't be changed for one window alone; words meant for a
    // single window would have to go into that window's own trie.
    return words;
}
