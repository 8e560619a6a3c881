; HOLD FILE: holds a file deny-all for about four seconds, as a node that
; rewrites it would, then lets it go.
        org 100h
        jmp main
%include "common.inc"
main:   TAIL_NAME
        mov dx, si
        call open_deny_all
        push bx
        mov cx, 73
        call wait_ticks
        pop bx
        mov ah, 3Eh
        int 21h
        jmp exit
