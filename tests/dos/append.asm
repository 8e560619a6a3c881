; APPEND QUEUE: appends 500 node messages from node 1 to a message queue,
; one deny-all open per record, as a BBS node does: "DOS MSG 001" ...
        org 100h
        jmp main
%include "common.inc"
main:   TAIL_NAME
        mov [name], si
        mov word [count], 0
next:   inc word [count]
        ; the three digits of the count into the text
        mov ax, [count]
        mov bl, 10
        div bl                 ; al = count / 10, ah = units
        add ah, '0'
        mov [digits + 2], ah
        xor ah, ah
        div bl
        add ah, '0'
        mov [digits + 1], ah
        add al, '0'
        mov [digits], al
        mov dx, [name]
        call open_deny_all
        mov ax, 4202h          ; to the end
        xor cx, cx
        xor dx, dx
        int 21h
        mov ah, 40h
        mov cx, 77
        mov dx, record
        int 21h
        mov ah, 3Eh
        int 21h
        cmp word [count], 500
        jb next
        jmp exit

name:   dw 0
count:  dw 0
record: dw 1                   ; sender node
        db 255                 ; a node message
        dw 11                  ; text length
        db 'DOS MSG '
digits: db '000'
        times 77 - ($ - record) db 0
