"""The chat peer of the remote test game: decodes the game's u32be-framed ChatMessage with Python's own
protobuf library and answers each with a ChatReply in the same form. The first connection is closed after
three answers, so that the game connects again; the second after one. Prints "PORT <n>" when listening
and "PEER decoded <count>" at the end.

Usage: chat_peer.py <descriptor set of chat.proto>
"""
import socket
import struct
import sys

from google.protobuf import descriptor_pb2, message_factory

MAX_MESSAGE = 1 << 20


def read_exactly(conn, count):
    data = b""
    while len(data) < count:
        chunk = conn.recv(count - len(data))
        if not chunk:
            raise EOFError("the game closed the connection")
        data += chunk
    return data


def read_message(conn):
    (length,) = struct.unpack(">I", read_exactly(conn, 4))
    if length > MAX_MESSAGE:
        raise ValueError(f"a message of {length} bytes")
    return read_exactly(conn, length)


def main():
    with open(sys.argv[1], "rb") as f:
        files = descriptor_pb2.FileDescriptorSet.FromString(f.read()).file
    classes = message_factory.GetMessages(files)
    chat_message, chat_reply = classes["chat.ChatMessage"], classes["chat.ChatReply"]

    server = socket.create_server(("127.0.0.1", 0))
    server.settimeout(30)
    print("PORT", server.getsockname()[1], flush=True)
    decoded = 0
    for answers in (3, 1):
        conn, _ = server.accept()
        conn.settimeout(30)
        with conn:
            for _ in range(answers):
                message = chat_message.FromString(read_message(conn))
                decoded += 1
                reply = chat_reply(seq=decoded, sender="python", text=message.text, tags=len(message.tags),
                                   sent_at=message.sent_at + 1)
                body = reply.SerializeToString()
                conn.sendall(struct.pack(">I", len(body)) + body)
    print("PEER decoded", decoded, flush=True)


if __name__ == "__main__":
    main()
