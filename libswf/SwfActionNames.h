#pragma once
// The action codes that the XML dialect knows by name. The name is also the action's XML
// element name; the dialect's own "UnknownAction" (code 0xFFFFF, above every action code)
// is not in this list: see SwfAction::UnknownAction.

#define SWF_ACTION_NAMES(X)                                                                        \
    X(0x00, End) X(0x04, NextFrame) X(0x05, PreviousFrame) X(0x06, Play) X(0x07, Stop)              \
    X(0x08, ToggleQuality) X(0x09, StopSounds) X(0x0A, Add) X(0x0B, Subtract) X(0x0C, Multiply)     \
    X(0x0D, Divide) X(0x0E, Equals) X(0x0F, Less) X(0x10, And) X(0x11, Or) X(0x12, Not)             \
    X(0x13, StringEquals) X(0x14, StringLength) X(0x15, StringExtract) X(0x17, Pop)                 \
    X(0x18, ToInteger) X(0x1C, GetVariable) X(0x1D, SetVariable) X(0x20, SetTarget2)                \
    X(0x21, StringAdd) X(0x22, GetProperty) X(0x23, SetProperty) X(0x24, CloneSprite)               \
    X(0x25, RemoveSprite) X(0x26, Trace) X(0x27, StartDrag) X(0x28, EndDrag) X(0x29, StringLess)    \
    X(0x2A, Throw) X(0x2B, CastOp) X(0x2C, ImplementsOp) X(0x30, RandomNumber)                      \
    X(0x31, MBStringLength) X(0x32, CharToAscii) X(0x33, AsciiToChar) X(0x34, GetTime)              \
    X(0x35, MBStringExtract) X(0x36, MBCharToAscii) X(0x37, MBAsciiToChar) X(0x3A, Delete)          \
    X(0x3B, Delete2) X(0x3C, DefineLocal) X(0x3D, CallFunction) X(0x3E, Return) X(0x3F, Modulo)     \
    X(0x40, NewObject) X(0x41, DefineLocal2) X(0x42, InitArray) X(0x43, InitObject)                 \
    X(0x44, TypeOf) X(0x45, TargetPath) X(0x46, Enumerate) X(0x47, Add2) X(0x48, Less2)             \
    X(0x49, Equals2) X(0x4A, ConvertToNumber) X(0x4B, ConvertToString) X(0x4C, PushDuplicate)       \
    X(0x4D, StackSwap) X(0x4E, GetMember) X(0x4F, SetMember) X(0x50, Increment)                     \
    X(0x51, Decrement) X(0x52, CallMethod) X(0x53, NewMethod) X(0x54, InstanceOf)                   \
    X(0x55, Enumerate2) X(0x60, BitAnd) X(0x61, BitOr) X(0x62, BitXor) X(0x63, BitLShift)           \
    X(0x64, BitRShift) X(0x65, BitURShift) X(0x66, StrictEquals) X(0x67, Greater)                   \
    X(0x68, StringGreater) X(0x69, Extends) X(0x81, GoToFrame) X(0x83, GetURL)                      \
    X(0x87, StoreRegister) X(0x88, ConstantPool) X(0x8A, WaitForFrame) X(0x8B, SetTarget)           \
    X(0x8C, GoToLabel) X(0x8D, WaitForFrame2) X(0x8E, DefineFunction2) X(0x8F, Try) X(0x94, With)   \
    X(0x96, Push) X(0x99, Jump) X(0x9A, GetURL2) X(0x9B, DefineFunction) X(0x9D, If) X(0x9E, Call)  \
    X(0x9F, GoToFrame2)
