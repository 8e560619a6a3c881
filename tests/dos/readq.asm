; READQ QUEUE: reads and empties a node's own message queue, as a BBS node
; does, one deny-all open per look, and keeps every record it took in
; RECV.DAT; ends after a record "LAST" or about a minute.
        org 100h
        jmp main
%include "common.inc"
main:   TAIL_NAME
        mov [name], si
        mov ah, 3Ch            ; RECV.DAT, new
        xor cx, cx
        mov dx, recv
        int 21h
        jc exit
        mov [out], ax
        call ticks
        mov [start], ax
look:   mov dx, [name]
        call open_deny_all
        ; One read takes all the queue can hold here (the monitor sends at
        ; most a few hundred records): the truncate after it would lose
        ; whatever a shorter read left behind.
        mov ah, 3Fh
        mov cx, 77 * 400
        mov dx, buffer
        int 21h
        mov [got], ax
        test ax, ax
        jz .close
        mov ax, 4200h          ; empty it: a write of nothing at 0 truncates
        xor cx, cx
        xor dx, dx
        int 21h
        mov ah, 40h
        xor cx, cx
        int 21h
.close: mov ah, 3Eh
        int 21h
        mov cx, [got]
        jcxz .idle
        mov bx, [out]
        mov ah, 40h
        mov dx, buffer
        int 21h
        ; a record "LAST" among those taken ends the reading
        mov si, buffer + 5
        mov di, buffer
        add di, [got]
.rec:   cmp si, di
        jae .idle
        cmp word [si], 'LA'
        jne .skip
        cmp word [si + 2], 'ST'
        je done
.skip:  add si, 77
        jmp .rec
.idle:  call ticks
        sub ax, [start]
        cmp ax, 18 * 60
        jb look
done:   mov bx, [out]
        mov ah, 3Eh
        int 21h
        jmp exit

name:   dw 0
out:    dw 0
start:  dw 0
got:    dw 0
recv:   db 'RECV.DAT', 0
buffer:
