@echo off
rem The serial ports Windows knows (COM3, COM4, ...) are listed under "Ports (COM & LPT)".
start devmgmt.msc
